#pragma once
// Answers a modal window from the test while the window's own event loop runs: once a modal
// window of the type asked for is open, `answer` gets it (and usually clicks one of its buttons).

#include <QApplication>
#include <QTimer>

#include <functional>

namespace tavelund::testing {

template <typename Window>
void whenModalOpens(std::function<void(Window&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer = std::move(answer)] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            answer(*window);
        }
    });
    timer->start();
}

}  // namespace tavelund::testing
