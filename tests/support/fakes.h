// Stand-ins for the person at the screen in tests: a message dialog that
// keeps every message it was asked to show and answers from a script, and a
// splash that shows nothing but keeps its captions and progress.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/interaction.h"
#include "core/startup.h"

namespace velmora::testing_support {

class RecordingMessages final : public Messages {
  public:
    struct Shown {
        std::string title;
        std::string text;
        unsigned buttons = 0;
        MessageKind kind = MessageKind::Informatie;
    };

    RecordingMessages() = default;
    explicit RecordingMessages(Answer fallbackAnswer) : fallback(fallbackAnswer) {}
    // Answers SCRIPTED in order, then Ok.
    explicit RecordingMessages(std::deque<Answer> scripted) : answers(std::move(scripted)) {}

    // Keeps the message and answers with the first queued answer, or with
    // FALLBACK once the queue is empty.
    Answer Show(const std::string& title, const std::string& text, unsigned buttons,
                MessageKind kind) override {
        shown.push_back({title, text, buttons, kind});
        if (answers.empty()) return fallback;
        const Answer next = answers.front();
        answers.pop_front();
        return next;
    }

    // The text of every message, in the order shown.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) out.push_back(s.text);
        return out;
    }

    // "title<SEPARATOR>text" of every message, in the order shown.
    std::vector<std::string> Lines(std::string_view separator) const {
        std::vector<std::string> out;
        for (const Shown& s : shown) out.push_back(s.title + std::string(separator) + s.text);
        return out;
    }

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    Answer fallback = Answer::Ok;
};

class SilentStartupView final : public StartupView {
  public:
    void SetStatus(const std::string& caption) override { statuses.push_back(caption); }
    void Advance(int by) override { progress += by; }
    void SetProgress(int position, int /*maximum*/) override { progress = position; }

    std::vector<std::string> statuses;
    int progress = 0;
};

}  // namespace velmora::testing_support
