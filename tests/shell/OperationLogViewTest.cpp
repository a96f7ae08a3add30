/*
 * Checks how log lines get from a LogQueue to the view: append() takes GBK text ending in "\r\n"
 * from any thread, and flush() moves all that is waiting into the document. The tests call flush()
 * themselves, after the writers have finished, so the result does not hang on timing.
 */
#include "shell/OperationLogView.h"

#include "shell/LogQueue.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>

#include <gmock/gmock.h>

#include <thread>

#include "support/Gbk.h"

namespace tavelund {
namespace {

using testing::gbk;

TEST(OperationLogViewTest, ShowsLinesFromAnyThreadWholeInCallOrderAndInOneStep) {
    LogQueue log;
    OperationLogView view(log);
    // Emitted once for each edit of the document, so a view that inserted 600 lines singly would
    // not give the count of 1 expected below.
    QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
    auto writer = [&log](const char* worker) {
        for (int i = 0; i < 300; ++i) {
            log.append(gbk(worker) + std::to_string(i) + "\r\n");
        }
    };
    std::thread first(writer, "线程一：");
    std::thread second(writer, "线程二：");
    first.join();
    second.join();
    view.flush();
    EXPECT_EQ(changes.count(), 1);

    const QStringList lines = view.toPlainText().split(QLatin1Char('\n'));
    // 600 lines, each with its line break, split into 601 parts, the last one empty.
    ASSERT_EQ(lines.size(), 601);
    EXPECT_EQ(lines.last(), QString());
    // The two threads may mix in any way, but each one's lines must count up from 0 without a gap.
    int next[2] = {0, 0};
    for (int i = 0; i < 600; ++i) {
        const bool one = lines[i].startsWith(QStringLiteral("线程一："));
        const QString expected = (one ? QStringLiteral("线程一：") : QStringLiteral("线程二：")) +
                                 QString::number(next[one ? 0 : 1]++);
        ASSERT_EQ(lines[i], expected) << i;
    }

    log.append(gbk("再一行\r\n"));
    view.flush();
    // Whichever thread wrote last, its final line ends in 299.
    EXPECT_TRUE(view.toPlainText().endsWith(QStringLiteral("299\n再一行\n")));
}

TEST(OperationLogViewTest, FollowsNewLinesWheneverTheViewIsAtItsEnd) {
    LogQueue log;
    OperationLogView view(log);
    view.resize(300, 120);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    const auto atEnd = [&] {
        QApplication::processEvents();
        // Without a scroll range, 0 would equal 0 and prove nothing.
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    };
    for (int i = 0; i < 20; ++i) {
        log.append(gbk("第 ") + std::to_string(i) + gbk(" 行\r\n"));
        view.flush();
    }
    EXPECT_TRUE(atEnd());
    // A line wider than the view brings the horizontal bar, which takes a line's height.
    log.append(std::string(400, 'x') + "\r\n");
    view.flush();
    // The horizontal bar shortens the viewport and so raises the maximum; the view has to move
    // along.
    EXPECT_TRUE(atEnd());

    bar->setValue(0);  // the user reads further up: the view stays there
    log.append("more\r\n");
    view.flush();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(bar->maximum());  // and back at the end it follows again
    log.append("again\r\n");
    view.flush();
    EXPECT_TRUE(atEnd());
}

}  // namespace
}  // namespace tavelund
