// The "Validate Settings..." splash (template 154): a borderless picture that
// reveals itself from its centre outwards while the main window is disabled,
// stays a moment, then hides and gives the focus back.
#pragma once
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

class CDlgPopShow : public QWidget {
public:
    static constexpr int IDD = 154;
    static constexpr int IDC_TEXT = 1075;
    static constexpr int RevealTimerId = 393;
    static constexpr int RevealPeriodMs = 3;
    static constexpr int HoldMs = 1500;
    static constexpr int Width = 236;
    static constexpr int Height = 90;
    static constexpr int WidenX = 5;
    static constexpr int WidenY = 1;

    // Created once, hidden.
    explicit CDlgPopShow(QWidget* mainWindow);
    ~CDlgPopShow() override;

    // Shows the splash and plays its reveal, unless one is running.
    void ShowSplash();
    bool IsRevealing() const { return revealing_; }
    // Who gets the keyboard focus when the splash hides (the main window when
    // unset or when the target gives none).
    void SetFocusTarget(std::function<QWidget*()> target);

    // The reveal's state, for the tests: the region last applied, the ticks
    // done and the number of steps.
    QRect VisibleRect() const { return applied_; }
    int TicksDone() const { return ticks_; }
    int Steps() const { return steps_; }
    // One reveal step, as timer 393 runs it.
    void Tick();
    // Ends the wait after the reveal (what the hold timer does when it runs out).
    void FinishHold();
    bool IsHolding() const { return hold_.isActive(); }

private:
    void ApplyAndWiden();

    QWidget* mainWindow_;
    std::function<QWidget*()> focusTarget_;
    QTimer reveal_;
    QTimer hold_;
    bool revealing_ = false;
    int steps_ = 0;
    int ticks_ = 0;
    QRect next_;
    QRect applied_;
};
