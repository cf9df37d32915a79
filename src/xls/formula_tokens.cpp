/*
 * Reads and rewrites BIFF8 formula token strings. TokenLength and ForEachToken give a walk that
 * knows each token's size and stops at the first unknown or truncated token; every other function
 * is built on that walk. MoveRows and ExpandShared overwrite fields and token bytes in place,
 * always swapping a token for one of equal length so the walk stays in step. FormulaText and
 * EvaluateFormula replay the postfix tokens on a stack, one building text and one a value.
 * FormulaCompiler produces the same postfix form from text. Tokens with class bits are matched by
 * their base.
 */
#include "xls/formula_tokens.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "xls/le_bytes.h"

namespace velmora::xls {

namespace {

// The function index that both the variable-argument (base 0x22) and fixed-argument (base 0x21)
// function tokens carry for SUM.
constexpr unsigned kFuncSum = 4;

// The length of the token at POS, or 0 when it is unknown or runs past the
// end.
std::size_t TokenLength(std::string_view t, std::size_t pos) {
    // Every length includes the token byte itself. For example, 0x17 with a count of 5 and the
    // wide flag set gives 3 + 5 * 2 = 13.
    const unsigned ptg = Get8(t, pos);
    std::size_t len = 0;
    if (ptg == 0x01 || ptg == 0x02) {
        len = 5;
    } else if (ptg >= 0x03 && ptg <= 0x16) {
        len = 1;
    } else if (ptg == 0x17) {
        // The count and flag bytes are read only after checking that they exist.
        if (pos + 3 > t.size()) return 0;
        const std::size_t cch = Get8(t, pos + 1);
        len = 3 + cch * ((Get8(t, pos + 2) & 1) ? 2 : 1);
    } else if (ptg == 0x19) {
        if (pos + 4 > t.size()) return 0;
        len = 4;
        // When bit 0x04 of the option byte is set, a table of (count + 1) 16-bit words follows. A
        // count of 3 gives 4 + 8 = 12 bytes.
        if (Get8(t, pos + 1) & 0x04) len += 2 * (static_cast<std::size_t>(Get16(t, pos + 2)) + 1);
    } else if (ptg == 0x1C || ptg == 0x1D) {
        len = 2;
    } else if (ptg == 0x1E) {
        len = 3;
    } else if (ptg == 0x1F) {
        len = 9;
    } else if (ptg >= 0x20) {
        // Indexed by the low five bits, so the 0x2X, 0x4X and 0x6X forms of a token share one
        // length; 0x24 and 0x44 both give 5. A zero marks a token this walker does not know.
        static constexpr std::size_t kClassLengths[32] = {8, 3, 4, 5, 5, 9,  7, 7,  7, 3, 5,
                                                          9, 5, 9, 0, 0, 0,  0, 0,  0, 0, 0,
                                                          0, 0, 0, 7, 7, 11, 7, 11, 0, 0};
        len = kClassLengths[ptg & 0x1F];
    }
    // Rejecting a token that runs past the end means no caller ever reads beyond T.
    if (len == 0 || pos + len > t.size()) return 0;
    return len;
}

// Folds the three class ranges onto 0x20..0x3F, so 0x44 and 0x64 both become 0x24. Tokens below
// 0x20 have no class bits and pass through unchanged.
unsigned Base(unsigned ptg) {
    return ptg >= 0x20 ? (ptg & 0x1F) | 0x20 : ptg;
}

// Calls VISIT(pos, ptg, base) for each token of T in order, base being the
// token without its class bits. False when VISIT returns false or a token is
// unknown or cut short; the walk stops there.
template <typename Visit>
bool ForEachToken(std::string_view t, Visit&& visit) {
    // The loop ends exactly at the end when the tokens cover the string without a gap.
    for (std::size_t pos = 0; pos < t.size();) {
        const std::size_t len = TokenLength(t, pos);
        if (len == 0) return false;
        const unsigned ptg = Get8(t, pos);
        if (!visit(pos, ptg, Base(ptg))) return false;
        pos += len;
    }
    return true;
}

}  // namespace

// Editing RGCE while walking it works only because every token keeps its length. In kClassLengths,
// 0x2A and 0x2B match 0x24 and 0x25 (5 and 9 bytes), and 0x3C and 0x3D match 0x3A and 0x3B (7 and
// 11 bytes).
void MoveRows(std::string& rgce, const RowMap& map) {
    // Moves the reference whose row is at AT, or makes the token an error.
    auto one = [&](std::size_t pos, std::size_t at, unsigned errorBase) {
        // A dropped row keeps the token's class bits. For example, 0x44 becomes 0x40 | 0x0A =
        // 0x4A, whose base 0x2A FormulaText shows as #REF!.
        if (auto row = map.one(Get16(rgce, at)))
            Set16(rgce, at, *row);
        else
            rgce[pos] = static_cast<char>((Get8(rgce, pos) & 0x60) | errorBase);
    };
    // Both rows of an area map together; if either is gone, the whole token becomes the area error
    // form.
    auto area = [&](std::size_t pos, std::size_t at, unsigned errorBase) {
        if (auto rows = map.area(Get16(rgce, at), Get16(rgce, at + 2))) {
            Set16(rgce, at, rows->first);
            Set16(rgce, at + 2, rows->second);
        } else {
            rgce[pos] = static_cast<char>((Get8(rgce, pos) & 0x60) | errorBase);
        }
    };
    // Without a sameSheet callback this is false, so 3D references are left alone.
    auto here3d = [&](std::size_t pos) {
        return map.sameSheet && map.sameSheet(Get16(rgce, pos + 1));
    };
    ForEachToken(rgce, [&](std::size_t pos, unsigned ptg, unsigned base) {
        // The row field here sits at pos+1. When the map gives nothing, the token is left
        // unchanged rather than turned into an error.
        if (map.local && (ptg == 0x01 || ptg == 0x02)) {
            if (auto row = map.one(Get16(rgce, pos + 1))) Set16(rgce, pos + 1, *row);
        } else if (map.local && base == 0x24) {
            one(pos, pos + 1, 0x0A);
        } else if (map.local && base == 0x25) {
            area(pos, pos + 1, 0x0B);
        } else if (base == 0x3A && here3d(pos)) {
            one(pos, pos + 3, 0x1C);
        } else if (base == 0x3B && here3d(pos)) {
            area(pos, pos + 3, 0x1D);
        }
        return true;
    });
}

std::string ExpandShared(std::string_view shared, unsigned row, unsigned column) {
    std::string rgce(shared);
    // Bit 0x8000 of the column field marks the row as relative; the field is then a signed 16-bit
    // offset. Row 10 with 0xFFFE gives 10 - 2 = 8.
    auto relRow = [&](unsigned rw, unsigned colField) {
        return (colField & 0x8000) ? (row + static_cast<std::int16_t>(rw)) & 0xFFFF : rw;
    };
    // Bit 0x4000 marks the column as relative, with the low byte a signed offset: column 2 with
    // 0xFF gives 1. The flag bits are kept, so RefText later writes the reference without '$'.
    auto relCol = [&](unsigned colField) {
        const unsigned c = colField & 0xFF;
        const unsigned col =
            (colField & 0x4000) ? (column + static_cast<std::int8_t>(c)) & 0xFF : c;
        return (colField & 0xC000) | col;
    };
    ForEachToken(rgce, [&](std::size_t pos, unsigned ptg, unsigned base) {
        if (base == 0x2C) {
            const unsigned colField = Get16(rgce, pos + 3);
            Set16(rgce, pos + 1, relRow(Get16(rgce, pos + 1), colField));
            Set16(rgce, pos + 3, relCol(colField));
            // The token becomes base 0x24 with its original class bits. Both forms are 5 bytes
            // long.
            rgce[pos] = static_cast<char>((ptg & 0x60) | 0x04);
        } else if (base == 0x2D) {
            const unsigned first = Get16(rgce, pos + 5);
            const unsigned last = Get16(rgce, pos + 7);
            Set16(rgce, pos + 1, relRow(Get16(rgce, pos + 1), first));
            Set16(rgce, pos + 3, relRow(Get16(rgce, pos + 3), last));
            Set16(rgce, pos + 5, relCol(first));
            Set16(rgce, pos + 7, relCol(last));
            // The area form becomes base 0x25. Both forms are 9 bytes long.
            rgce[pos] = static_cast<char>((ptg & 0x60) | 0x05);
        }
        return true;
    });
    return rgce;
}

std::string ColumnName(unsigned column) {
    std::string name;
    // A second letter appears only from column 26 on. Column 27 gives "AB", and 255 gives 255 / 26
    // = 9 ('I') and 255 % 26 = 21 ('V'), so "IV".
    if (column >= 26) name.push_back(static_cast<char>('A' + column / 26 - 1));
    name.push_back(static_cast<char>('A' + column % 26));
    return name;
}

std::optional<std::pair<unsigned, unsigned>> ParseCellRef(std::string_view text) {
    std::size_t i = 0;
    unsigned column = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
        // Letters are read in base 26 and case is ignored, so "d" and "D" both give 4.
        column = column * 26 + static_cast<unsigned>(std::toupper(text[i]) - 'A' + 1);
        ++i;
    }
    // One or two letters at most, no column past 256 ("IV"), and at least one character must
    // remain for the row.
    if (i == 0 || i > 2 || column > 256 || i == text.size()) return std::nullopt;
    unsigned row = 0;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return std::nullopt;
        row = row * 10 + static_cast<unsigned>(text[j] - '0');
        // Any non-digit after the letters fails, so "A1B" is rejected.
        if (row > 65536) return std::nullopt;
    }
    if (row == 0) return std::nullopt;
    // Row 0 is refused above; "D10" returns (9, 3).
    return std::pair{row - 1, column - 1};
}

namespace {

std::string RefText(unsigned row, unsigned colField) {
    std::string s;
    // '$' marks an absolute part. The flag bits set by ExpandShared and CompileFormula mean
    // relative, which prints with no '$'.
    if (!(colField & 0x4000)) s += "$";
    s += ColumnName(colField & 0xFF);
    if (!(colField & 0x8000)) s += "$";
    return s + std::to_string(row + 1);
}

}  // namespace

std::optional<std::string> FormulaText(std::string_view t) {
    std::vector<std::string> stack;
    auto pop = [&]() -> std::optional<std::string> {
        if (stack.empty()) return std::nullopt;
        std::string s = std::move(stack.back());
        stack.pop_back();
        return s;
    };
    // Operands are pushed as text and operators pop them. For example, the tokens for C6, D10 and
    // 0x03 leave "C6+D10". Parentheses come only from explicit 0x15 tokens, so grouping follows
    // the tokens.
    const bool known = ForEachToken(t, [&](std::size_t pos, unsigned ptg, unsigned base) {
        if (ptg >= 0x03 && ptg <= 0x06) {
            auto b = pop();
            auto a = pop();
            if (!a || !b) return false;
            static constexpr const char* kOps[] = {"+", "-", "*", "/"};
            stack.push_back(*a + kOps[ptg - 3] + *b);
        } else if (ptg == 0x15) {
            auto a = pop();
            if (!a) return false;
            stack.push_back("(" + *a + ")");
        } else if (ptg == 0x19) {
            // Only the attribute form with bit 0x10 is a one-argument SUM. Other attribute tokens
            // leave the stack as it is.
            if (Get8(t, pos + 1) & 0x10) {
                auto a = pop();
                if (!a) return false;
                stack.push_back("SUM(" + *a + ")");
            }
        } else if (ptg == 0x1E) {
            stack.push_back(std::to_string(Get16(t, pos + 1)));
        } else if (base == 0x24) {
            stack.push_back(RefText(Get16(t, pos + 1), Get16(t, pos + 3)));
        } else if (base == 0x25) {
            stack.push_back(RefText(Get16(t, pos + 1), Get16(t, pos + 5)) + ":" +
                            RefText(Get16(t, pos + 3), Get16(t, pos + 7)));
        } else if (base == 0x2A || base == 0x2B) {
            stack.push_back("#REF!");
        } else if (base == 0x22 && Get16(t, pos + 2) == kFuncSum) {
            const unsigned argc = Get8(t, pos + 1);
            // The last ARGC stack entries are the arguments, oldest first, joined with commas.
            if (stack.size() < argc) return false;
            std::string args;
            for (std::size_t i = stack.size() - argc; i < stack.size(); ++i)
                args += (args.empty() ? "" : ",") + stack[i];
            stack.resize(stack.size() - argc);
            stack.push_back("SUM(" + args + ")");
        } else if (base == 0x21 && Get16(t, pos + 1) == kFuncSum) {
            auto a = pop();
            if (!a) return false;
            stack.push_back("SUM(" + *a + ")");
        } else {
            return false;
        }
        return true;
    });
    if (!known) return std::nullopt;
    // Exactly one entry must remain; leftover or missing operands mean the tokens were not one
    // expression.
    if (stack.size() != 1) return std::nullopt;
    return stack.front();
}

std::optional<double> EvaluateFormula(
    std::string_view t, const std::function<CellContent(unsigned, unsigned)>& at,
    const std::function<std::optional<double>(unsigned, unsigned, unsigned, unsigned)>& sumArea) {
    // An operand: a number, or a reference or area not yet read.
    struct Operand {
        enum Kind { Value, Ref, Area } kind = Value;
        double value = 0;
        unsigned r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    };
    std::vector<Operand> stack;
    // For arithmetic, an area has no single value. An empty cell counts as 0, and text counts only
    // when its number is not NaN.
    auto scalar = [&](const Operand& o) -> std::optional<double> {
        if (o.kind == Operand::Value) return o.value;
        if (o.kind == Operand::Area) return std::nullopt;
        const CellContent c = at(o.r1, o.c1);
        switch (c.kind) {
            case CellContent::Empty:
                return 0.0;
            case CellContent::Number:
                return c.number;
            case CellContent::Text:
                if (std::isnan(c.number)) return std::nullopt;
                return c.number;
            default:
                return std::nullopt;
        }
    };
    // For SUM, areas go to sumArea and text or empty cells add 0. Only an Unknown cell stops the
    // sum.
    auto sumOf = [&](const Operand& o) -> std::optional<double> {
        if (o.kind == Operand::Area) return sumArea(o.r1, o.r2, o.c1, o.c2);
        if (o.kind == Operand::Value) return o.value;
        const CellContent c = at(o.r1, o.c1);
        if (c.kind == CellContent::Unknown) return std::nullopt;
        return c.kind == CellContent::Number ? c.number : 0.0;
    };
    const bool known = ForEachToken(t, [&](std::size_t pos, unsigned ptg, unsigned base) {
        if (ptg >= 0x03 && ptg <= 0x06) {
            if (stack.size() < 2) return false;
            const auto b = scalar(stack.back());
            const auto a = scalar(stack[stack.size() - 2]);
            stack.resize(stack.size() - 2);
            if (!a || !b) return false;
            // Division is handled separately so that a zero divisor yields no value instead of
            // infinity.
            double v = ptg == 0x03 ? *a + *b : ptg == 0x04 ? *a - *b : ptg == 0x05 ? *a * *b : 0;
            if (ptg == 0x06) {
                if (*b == 0) return false;
                v = *a / *b;
            }
            stack.push_back({Operand::Value, v});
        } else if (ptg == 0x15) {
            // Parentheses change nothing on a value stack. They are only checked to have an
            // operand.
            if (stack.empty()) return false;
        } else if (ptg == 0x19) {
            if (Get8(t, pos + 1) & 0x10) {
                if (stack.empty()) return false;
                const auto v = sumOf(stack.back());
                if (!v) return false;
                stack.back() = {Operand::Value, *v};
            }
        } else if (ptg == 0x1E) {
            stack.push_back({Operand::Value, static_cast<double>(Get16(t, pos + 1))});
        } else if (ptg == 0x1F) {
            // A 0x1F token carries an 8-byte double, which TokenLength gives as 9 bytes.
            stack.push_back({Operand::Value, GetDouble(t, pos + 1)});
        } else if (base == 0x24) {
            Operand o{Operand::Ref};
            o.r1 = Get16(t, pos + 1);
            // The flag bits are masked off, leaving the column number.
            o.c1 = Get16(t, pos + 3) & 0xFF;
            stack.push_back(o);
        } else if (base == 0x25) {
            Operand o{Operand::Area};
            o.r1 = Get16(t, pos + 1);
            o.r2 = Get16(t, pos + 3);
            o.c1 = Get16(t, pos + 5) & 0xFF;
            o.c2 = Get16(t, pos + 7) & 0xFF;
            stack.push_back(o);
        } else if ((base == 0x22 && Get16(t, pos + 2) == kFuncSum) ||
                   (base == 0x21 && Get16(t, pos + 1) == kFuncSum)) {
            // The fixed-argument SUM always takes one argument. For example, SUM(A1:A3) calls
            // sumArea(0, 2, 0, 0).
            const std::size_t argc = base == 0x22 ? Get8(t, pos + 1) : 1;
            if (stack.size() < argc) return false;
            double total = 0;
            for (std::size_t i = stack.size() - argc; i < stack.size(); ++i) {
                const auto v = sumOf(stack[i]);
                if (!v) return false;
                total += *v;
            }
            stack.resize(stack.size() - argc);
            stack.push_back({Operand::Value, total});
        } else {
            return false;
        }
        return true;
    });
    if (!known) return std::nullopt;
    if (stack.size() != 1) return std::nullopt;
    // A lone reference is read through at, and a lone area gives nothing.
    return scalar(stack.front());
}

namespace {

// Recursive descent over: expr := term (('+'|'-') term)*;
// term := ref | ref ':' ref | number | '(' expr ')' | SUM '(' expr {',' expr} ')'.
class FormulaCompiler {
  public:
    explicit FormulaCompiler(std::string_view text) : text_(text) {}

    // Trailing spaces are skipped, and any other leftover text fails. For "12.5", Word takes "12"
    // and the '.' is left over.
    std::optional<std::string> Compile() {
        if (!Expr() || (Skip(), pos_ != text_.size())) return std::nullopt;
        return out_;
    }

  private:
    void Skip() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool Eat(char c) {
        Skip();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::string_view Word() {
        Skip();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // Each operator token is emitted after both of its terms, so A1-B1+C1 groups from the left as
    // (A1-B1)+C1.
    bool Expr() {
        if (!Term()) return false;
        for (;;) {
            if (Eat('+')) {
                if (!Term()) return false;
                Put8(out_, 0x03);
            } else if (Eat('-')) {
                if (!Term()) return false;
                Put8(out_, 0x04);
            } else {
                return true;
            }
        }
    }
    // Word reads letters and digits only, so ':' , ',' and ')' end a word.
    bool Term() {
        if (Eat('(')) {
            if (!Expr() || !Eat(')')) return false;
            Put8(out_, 0x15);
            return true;
        }
        const std::string_view word = Word();
        if (word.empty()) return false;
        if (std::isdigit(static_cast<unsigned char>(word[0]))) {
            unsigned value = 0;
            for (char c : word) {
                if (!std::isdigit(static_cast<unsigned char>(c))) return false;
                value = value * 10 + static_cast<unsigned>(c - '0');
                // Only whole numbers up to 0xFFFF fit the 16-bit 0x1E token.
                if (value > 0xFFFF) return false;
            }
            Put8(out_, 0x1E);
            Put16(out_, value);
            return true;
        }
        // Only uppercase "SUM" followed by '(' is a function. "SUM" alone fails as a cell
        // reference, since it has three letters.
        if (word == "SUM" && Eat('(')) {
            unsigned argc = 0;
            do {
                if (!Expr()) return false;
                ++argc;
            } while (Eat(','));
            if (!Eat(')')) return false;
            // 0x62 is the value-class form of base 0x22, followed by the argument count and the
            // SUM index.
            Put8(out_, 0x22 | 0x40);
            Put8(out_, argc);
            Put16(out_, kFuncSum);
            return true;
        }
        const auto first = ParseCellRef(word);
        if (!first) return false;
        if (Eat(':')) {
            const auto last = ParseCellRef(Word());
            if (!last) return false;
            Put8(out_, 0x25);
            Put16(out_, first->first);
            Put16(out_, last->first);
            // 0xC000 marks row and column as relative, so "A1:B2" becomes 0x25, rows 0 and 1, and
            // columns 0xC000 and 0xC001.
            Put16(out_, 0xC000 | first->second);
            Put16(out_, 0xC000 | last->second);
            return true;
        }
        // A single reference uses 0x44, the value-class form of base 0x24.
        Put8(out_, 0x44);
        Put16(out_, first->first);
        Put16(out_, 0xC000 | first->second);
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string out_;
};

}  // namespace

std::optional<std::string> CompileFormula(std::string_view text) {
    return FormulaCompiler(text).Compile();
}

}  // namespace velmora::xls
