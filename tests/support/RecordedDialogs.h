#pragma once
// The window's dialog seam answered by a test: message boxes are recorded,
// save and open dialogs take their answers from queues (none left: cancelled).
#include <QStringList>
#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "ui/Dialogs.h"

class TRecordedDialogs : public TDialogs {
public:
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void ShowError(const QString& text) override { errors.push_back(text); }
    std::optional<QString> PromptSaveFile(const QString& title, const QString& filter, const QString& suffix,
                                          const QString& initialName) override {
        prompts.push_back({title, filter, suffix, initialName});
        if (answers.empty()) return std::nullopt;
        const bool cancelled = !answers.front().has_value();
        const QString answer = cancelled ? QString() : *answers.front();
        answers.pop_front();
        if (cancelled) return std::nullopt;
        return answer;
    }

    std::optional<QString> PromptOpenFile(const QString& title, const QString& filter) override {
        openPrompts.push_back({title, filter});
        if (openAnswers.empty()) return std::nullopt;
        // Taken apart as the save dialog's answer is: GCC wrongly warns that a copied
        // optional<QString> may be uninitialized.
        const bool cancelled = !openAnswers.front().has_value();
        const QString answer = cancelled ? QString() : *openAnswers.front();
        openAnswers.pop_front();
        if (cancelled) return std::nullopt;
        return answer;
    }

    void ShowAbout(const QString& title, const QString& text) override { abouts.push_back({title, text}); }
    bool OpenDocument(const QString& address) override {
        opened.push_back(address);
        return canOpen;
    }

    QStringList messages;
    QStringList errors;
    std::vector<std::array<QString, 4>> prompts;
    std::deque<std::optional<QString>> answers;
    std::vector<std::array<QString, 2>> openPrompts;
    std::deque<std::optional<QString>> openAnswers;
    std::vector<std::array<QString, 2>> abouts;
    QStringList opened;
    bool canOpen = true;
};
