// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/pullout/PullOutAccessibility.h"

#include "scenes/pullout/PullOut.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

enum class Line { title, artist, facts };
constexpr std::array lines{Line::title, Line::artist, Line::facts};

// One of the pull-out's painted lines of text.
class PullOutTextAccessible final : public QAccessibleInterface {
public:
    PullOutTextAccessible(PullOut *pullOut, Line line)
        : m_pullOut(pullOut)
        , m_line(line)
    {
    }

    bool isValid() const override { return !m_pullOut.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_pullOut ? m_pullOut->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_pullOut.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_pullOut || t != QAccessible::Name)
            return {};
        switch (m_line) {
        case Line::title: return m_pullOut->titleText();
        case Line::artist: return m_pullOut->artistText();
        case Line::facts: return m_pullOut->factsOrNoticeText();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!m_pullOut)
            return {};
        QRectF local;
        switch (m_line) {
        case Line::title: local = m_pullOut->titleRect(); break;
        case Line::artist: local = m_pullOut->artistRect(); break;
        case Line::facts: local = m_pullOut->factsRect(); break;
        }
        return QRect(m_pullOut->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }

    QAccessible::Role role() const override
    {
        return QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !m_pullOut || !m_pullOut->isVisible();
        return s;
    }

private:
    QPointer<PullOut> m_pullOut;
    Line m_line;
};

// The dialog: its lines of text first, then its buttons (the pull-out's child widgets).
class PullOutAccessible final : public QAccessibleWidget {
public:
    explicit PullOutAccessible(PullOut *pullOut)
        : QAccessibleWidget(pullOut, QAccessible::Dialog)
    {
        for (Line line : lines) {
            auto *text = new PullOutTextAccessible(pullOut, line);
            QAccessible::registerAccessibleInterface(text);
            m_texts.push_back(text);
        }
    }
    ~PullOutAccessible() override
    {
        for (QAccessibleInterface *text : m_texts)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(text));
    }

    PullOut *pullOut() const { return static_cast<PullOut *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && pullOut()->accessibleName().isEmpty())
            return pullOut()->titleText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return int(m_texts.size()) + QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < int(m_texts.size()))
            return m_texts.at(size_t(index));
        return QAccessibleWidget::child(index - int(m_texts.size()));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (m_texts.at(i) == child)
                return int(i);
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + int(m_texts.size());
    }

    QAccessibleInterface *factsText() const { return m_texts.at(2); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Nothing under it takes a key while it is out.
        s.modal = true;
        return s;
    }

private:
    std::vector<QAccessibleInterface *> m_texts;
};

QAccessibleInterface *pullOutFactory(const QString &className, QObject *object)
{
    if (className == u"velloran::PullOut"_s)
        return new PullOutAccessible(static_cast<PullOut *>(object));
    return nullptr;
}

} // namespace

void installPullOutAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(pullOutFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

namespace pulloutAccessibility {

void factsChanged(PullOut &pullOut)
{
    auto *dialog = dynamic_cast<PullOutAccessible *>(QAccessible::queryAccessibleInterface(&pullOut));
    if (!dialog)
        return;
    QAccessibleEvent event(dialog->factsText(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace pulloutAccessibility

} // namespace velloran
