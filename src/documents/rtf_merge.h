// The RTF model merge: documents made by filling a model (an RTF file the
// office edits in its word processor) once per taxpayer.
//
// The merge works line by line on the RTF text and never parses RTF beyond
// counting braces: the model's header (everything before the first line
// holding "\pard") is copied once, then its body is appended once per
// document with the placeholders replaced, documents separated by a page
// break, and the document's closing brace written once at the end.
//
// Placeholders are plain text ("[ROL]", "[Taxe]") matched without regard to
// ASCII case; they must stand whole within one line of the model. A
// placeholder added several times in a row is a row list: a model line
// holding it comes out once per value, in the order added.
//
// Text: values and placeholders are UTF-8 and are written in cp1250, the
// code page of the models; model lines are copied byte for byte.
//
// Invariants:
//  - The model is only read; the output grows by appending: header, bodies
//    separated by one "\par \page" line, one closing "}" line.
//  - No file stays open between operations.
//  - Every line comes out in a bounded number of copies: a value holding its
//    own placeholder is not searched again, and a line with two different
//    row lists expands only the first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_opener.h"

namespace velmora {

// Component name: TRTFReplace.
class RtfMerge {
  public:
    // OPENER shows the finished document (OpenDest).
    explicit RtfMerge(FileOpener& opener);

    // RTFSursa: the model being read.
    const std::filesystem::path& source() const { return source_; }
    void setSource(std::filesystem::path model) { source_ = std::move(model); }
    // RTFDest: the document being written.
    const std::filesystem::path& dest() const { return dest_; }
    void setDest(std::filesystem::path document) { dest_ = std::move(document); }

    // Chooses the output PREFIX + n + ".rtf", n = 0..999: the first that does
    // not exist or could be deleted (one an editor holds open is skipped).
    // False, with dest() unchanged, when none can be taken.
    bool PrepareDest(const std::filesystem::path& prefix);

    // Creates (or truncates) dest() and copies the model's header into it:
    // its lines up to the first one holding "\pard", and the part of that
    // line before "\pard" when it is not blank. False without touching
    // dest() when the model is unset or missing or cannot be read; false
    // with dest() deleted when the model is empty or holds no "\pard"
    // (unusable), and when dest() cannot be created.
    bool CopyHeader();

    // Adds PLACEHOLDER with VALUE. In the value "{" and "}" become "(" and
    // ")" and the capital S and T with cedilla are written as "\'aa" and
    // "\'de"; anything else, a backslash included, passes unchanged (so a
    // value may carry RTF control words such as "\tab ").
    void AddField(std::string_view placeholder, std::string_view value);
    // Forgets every field.
    void ClearFields();

    // Appends COPIES bodies of the model to dest() with the fields in place,
    // the copies separated by "\page"; then forgets every field. The model's
    // closing brace is left out (CloseDest writes it). Throws
    // std::runtime_error when the model cannot be read or dest() written.
    void MergeBody(int copies);
    // Appends "\par \page" (a new document starts on a new page); forgets
    // every field.
    void NewPage();
    // Appends the closing "}"; forgets every field.
    void CloseDest();
    // Shows dest() through the opener; nothing when dest() or its folder is
    // empty.
    void OpenDest();

    // One model line with the fields in place. Placeholders are walked in
    // the order added and every occurrence is replaced; a value is
    // upper-cased where the model writes the placeholder in capitals, and
    // lower-cased where it writes it in small letters (only for matches
    // longer than 3 characters); an empty value prints as "..........". A
    // row list in progress takes its next value; RepeatIndex() tells whether
    // the line must be written again.
    std::string ReplaceLine(std::string_view line);
    // The index of the next value of the row list in progress; -1 when none.
    int RepeatIndex() const { return repeatIndex_; }

  private:
    FileOpener& opener_;
    std::filesystem::path source_;
    std::filesystem::path dest_;
    std::vector<std::string> keys_;       // cp1250, as added
    std::vector<std::string> upperKeys_;  // cp1250, upper-cased: what is searched
    std::vector<std::string> values_;     // cp1250, escaped
    int repeatIndex_ = -1;

    // The model's lines, read once per model file and state.
    std::filesystem::path cachedPath_;
    std::filesystem::file_time_type cachedTime_{};
    std::uintmax_t cachedSize_ = 0;
    std::vector<std::string> lines_;
    bool ReadModel();

    void AppendBody(std::string& out, bool pageBefore);
    void WriteRepeated(std::string& out, const std::string& line);
};

}  // namespace velmora
