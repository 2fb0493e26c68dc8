// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/TextScaleFollowing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

namespace velloran::fonts {

namespace {

class TextScaleWatch;

// Qt tells the application of a new application font, and only those widgets that did not
// set a font of their own: the ones here all did, so they hear of it from the application.
class ApplicationFontWatch final : public QObject {
public:
    static ApplicationFontWatch &instance()
    {
        static auto *watch = new ApplicationFontWatch;
        return *watch;
    }

    void add(TextScaleWatch *watch) { m_watches.append(watch); }
    void remove(TextScaleWatch *watch) { m_watches.removeOne(watch); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ApplicationFontWatch()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    QList<TextScaleWatch *> m_watches;
};

// One widget's part in a change: a font is set at once; a layout is made again once every
// widget has its new font (on the next turn of the event loop), so that it measures them.
class TextScaleWatch final : public QObject {
public:
    enum class When { atOnce, afterAll };

    TextScaleWatch(QObject &owner, When when, std::function<void()> follow)
        : QObject(&owner)
        , m_when(when)
        , m_follow(std::move(follow))
    {
        ApplicationFontWatch::instance().add(this);
    }
    ~TextScaleWatch() override { ApplicationFontWatch::instance().remove(this); }

    void fontChanged()
    {
        if (m_when == When::atOnce)
            m_follow();
        else
            QMetaObject::invokeMethod(this, m_follow, Qt::QueuedConnection);
    }

private:
    When m_when;
    std::function<void()> m_follow;
};

bool ApplicationFontWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationFontChange) {
        // A watch may go (its widget deleted) while another follows.
        const QList<TextScaleWatch *> watches = m_watches;
        for (TextScaleWatch *watch : watches) {
            if (m_watches.contains(watch))
                watch->fontChanged();
        }
    }
    return false;
}

} // namespace

void onTextScaleChange(QObject &owner, std::function<void()> follow)
{
    new TextScaleWatch(owner, TextScaleWatch::When::afterAll, std::move(follow));
}

void setTextFont(QWidget &widget, std::function<QFont()> make)
{
    widget.setFont(make());
    new TextScaleWatch(widget, TextScaleWatch::When::atOnce, [&widget, make = std::move(make)] { widget.setFont(make()); });
}

} // namespace velloran::fonts
