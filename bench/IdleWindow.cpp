// The yardstick for the whole saver on X: a do-nothing full-screen Qt window, borderless and
// black like the saver's, with a 300 ms timer (the default delay) that does nothing.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

class IdleWindow final : public QWidget {
public:
    IdleWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        timer_.callOnTimeout([] {});
        timer_.start(300);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), Qt::black);
    }

private:
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    IdleWindow window;
    window.showFullScreen();
    return QApplication::exec();
}
