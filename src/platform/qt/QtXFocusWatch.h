// Watching the X keyboard focus, to see another program take it at once.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

namespace gyrelle {

// On X, another program taking the keyboard focus, told the moment the X server says so. Qt
// reports a window's loss of focus only 100 ms later (in case the focus comes straight back),
// and keys typed meanwhile would go to the other program's window hidden under the saver's.
// `isOurs` tells the saver's own X windows; the focus moving among them, to no window or to
// a root window (as when one of ours goes) is no loss. Elsewhere than on X it sees nothing.
class QtXFocusWatch final : public QAbstractNativeEventFilter {
public:
    QtXFocusWatch(std::function<bool(unsigned long window)> isOurs, std::function<void()> lost);
    ~QtXFocusWatch() override;
    QtXFocusWatch(const QtXFocusWatch&) = delete;
    QtXFocusWatch& operator=(const QtXFocusWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool focusIsElsewhere() const;

    std::function<bool(unsigned long window)> isOurs_;
    std::function<void()> lost_;
};

} // namespace gyrelle
