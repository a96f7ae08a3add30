#pragma once
// The desktop as the window tests see it: messages and opened addresses are recorded, file
// dialogs answer with the paths the test queues, the exit question with the test's answer.

#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/Desktop.h"
#include "support/Gbk.h"

namespace tavelund::testing {

class FakeDesktop : public Desktop {
public:
    struct Message {
        std::string text;  // UTF-8
        std::string title;
        friend bool operator==(const Message&, const Message&) = default;
    };

    void showMessage(QWidget*, const UserMessage& message) override {
        messages.push_back({utf8(message.text), utf8(message.title)});
    }
    QString chooseFileToOpen(QWidget*, const FileDialog& dialog) override {
        return answer(dialog, "open");
    }
    QString chooseFileToSave(QWidget*, const FileDialog& dialog, const QString& current) override {
        saveDialogStarts.push_back(current);
        return answer(dialog, "save");
    }
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return openerFound;
    }
    bool confirmExit(QWidget* parent) override {
        ++exitQuestions;
        return askExit ? askExit(parent) : exitAnswer;
    }
    Answer ask(QWidget* parent, const UserMessage& question) override {
        questions.push_back({utf8(question.text), utf8(question.title)});
        if (askWith) {
            return askWith(parent, question);
        }
        if (answers.empty()) {
            return Answer::Cancel;
        }
        const Answer next = answers.front();
        answers.pop_front();
        return next;
    }

    // The dialogs shown, as "open 通用对话框2" or "save 通用对话框1".
    std::vector<QString> dialogs;
    // The answers of the next dialogs; an empty text (or none left) cancels.
    std::deque<QString> fileAnswers;
    std::vector<FileDialog> dialogSettings;
    // The path each save dialog was to start at.
    std::vector<QString> saveDialogStarts;
    std::vector<Message> messages;
    std::vector<QUrl> opened;
    // Whether the desktop has a program for what is opened.
    bool openerFound = true;
    int exitQuestions = 0;
    std::vector<Message> questions;
    // The answers to the next questions; none left cancels.
    std::deque<Answer> answers;
    bool exitAnswer = false;
    // When set, asks the exit question instead of answering with exitAnswer (e.g. the real
    // exit window).
    std::function<bool(QWidget*)> askExit;
    // When set, asks the other questions instead of answering from `answers` (e.g. the real box).
    std::function<Answer(QWidget*, const UserMessage&)> askWith;

private:
    QString answer(const FileDialog& dialog, const char* kind) {
        dialogs.push_back(QString::fromUtf8(kind) + QLatin1Char(' ') + dialog.name);
        dialogSettings.push_back(dialog);
        if (fileAnswers.empty()) {
            return {};
        }
        QString path = fileAnswers.front();
        fileAnswers.pop_front();
        return path;
    }
};

}  // namespace tavelund::testing
