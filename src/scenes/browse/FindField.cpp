// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/browse/FindField.h"

#include "controls/ControlColours.h"
#include "controls/SearchField.h"
#include "model/FindIndexAhead.h"
#include "model/LibraryAccess.h"
#include "paint/Fonts.h"
#include "paint/TextScaleFollowing.h"
#include "scenes/browse/FindMatchList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velloran {

namespace {

constexpr int designFieldHeight = 44;
constexpr int widest = 560;
constexpr int sideMargin = 24;
constexpr int textLeft = 44; // where the typed text begins, after the magnifier
constexpr int listGap = 4;      // between the field's hairline and the first row
constexpr int listBottom = 8;
constexpr int designNoMatchHeight = 36;

QFont noMatchFont()
{
    return fonts::text(fonts::sans(), 13);
}

// The field's row and the note under it grow with the desktop's font.
int fieldHeight()
{
    return std::max(designFieldHeight, int(std::ceil(QFontMetricsF(SearchField::textFont(SearchField::Look::bare)).height())) + 18);
}

int noMatchHeight()
{
    return std::max(designNoMatchHeight, int(std::ceil(QFontMetricsF(noMatchFont()).height())) + 18);
}

// The rooms' glass, darker: the list must read over bright covers.
QColor plateGlass()
{
    QColor glass = panel::glass();
    glass.setAlpha(238);
    return glass;
}

} // namespace

FindField::FindField(LibraryAccess &library, ArtworkStore &store, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_edit(new SearchField(SearchField::Look::bare, u"Find a record"_s, this))
    , m_list(new FindMatchList(store, this))
{
    // The plate is painted only inside its rounded path, so a translucent background lets the room
    // show at the corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusProxy(m_edit);
    // The edit's keys pass through eventFilter first, so Up, Down, Return and Escape are taken
    // before the line edit acts on them.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &FindField::search);
    connect(m_list, &FindMatchList::activated, this, &FindField::pick);
    // m_search is made from *m_index, so it is dropped before that index; ensureIndex rebuilds
    // both together. An open field searches again at once, and a closed one waits for its next
    // open.
    connect(&m_library, &LibraryAccess::entriesChanged, this, [this] {
        m_search.reset();
        m_index.reset();
        if (isOpen())
            search();
    });
    // Focus moving anywhere in the application is checked by followFocus, which dismisses the
    // field when the keyboard goes elsewhere in the same window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
    fonts::onTextScaleChange(*this, [this] {
        place();
        update();
    });
    // The parent's Resize events reach eventFilter, so the plate stays centred and never wider
    // than the parent allows.
    parent->installEventFilter(this);
    // isOpen() is isVisible(), so the field starts closed.
    hide();
}

FindField::~FindField()
{
    // The focus leaves the field while QWidget's destructor runs, when this is no longer a
    // FindField: the application's focus changes are not followed from here on.
    disconnect(qApp, nullptr, this, nullptr);
}

const QList<ShelfEntry> &FindField::matches() const
{
    return m_list->matches();
}

int FindField::chosen() const
{
    return m_list->chosen();
}

void FindField::open(const QString &typed)
{
    // The first open builds the index before anything is searched.
    ensureIndex();
    // An already open field keeps what was typed and only takes `typed` on top; a newly opened one
    // starts empty and shows what an empty search gives.
    if (!isOpen()) {
        m_edit->clear();
        search();
    }
    show();
    // raise() stacks the field over its sibling widgets, such as a plate sharing the same top.
    raise();
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // insert() types at the cursor and emits textChanged, so the opening character is searched
    // like any other.
    if (!typed.isEmpty())
        m_edit->insert(typed);
}

void FindField::close()
{
    // Hiding first makes isOpen() false, so the focus change that hiding causes does not reach
    // dismiss() again. The clear then searches with empty text while the field is hidden.
    hide();
    m_edit->clear();
}

void FindField::ensureIndex()
{
    if (m_index)
        return;
    const QList<ShelfEntry> entries = m_library.entries();
    std::shared_ptr<const FindIndex> ahead = m_library.findIndex();
    // The library's ahead-built index is kept only when sameList finds its entries match the
    // library's current ones. Otherwise a new index is built here from the current entries.
    m_index = ahead && sameList(ahead->entries(), entries) ? std::move(ahead) : std::make_shared<const FindIndex>(entries);
    m_search = std::make_unique<FindSearch>(*m_index);
}

void FindField::search()
{
    ensureIndex();
    QList<ShelfEntry> found;
    // Search ids index the index's own entries list, which may be the ahead-built one, not a fresh
    // read of the library.
    for (const FindIndex::EntryId id : m_search->search(m_edit->text()))
        found.append(m_index->entries().at(id));
    // setMatches chooses the first row. place() then resizes the plate to the new list.
    m_list->setMatches(std::move(found));
    place();
    update();
}

bool FindField::hasNoMatch() const
{
    // The note needs more than whitespace typed: an empty or blank query with no matches shows
    // only the field row.
    return m_list->matches().isEmpty() && !m_edit->text().trimmed().isEmpty();
}

void FindField::place()
{
    const QWidget *scene = parentWidget();
    // The width is min(560, parent width − 48), never below 0. A parent 400 wide gives 352, one
    // 1000 wide gives 560, and one 30 wide gives 0.
    const int width = std::max(0, std::min(widest, scene->width() - 2 * sideMargin));
    // With three rows of 52 and a 44-high field, the height is 44 + 4 + 156 + 8 = 212. With no
    // match it is the field plus the note.
    int height = fieldHeight();
    if (!m_list->matches().isEmpty())
        height += listGap + m_list->contentHeight() + listBottom;
    else if (hasNoMatch())
        height += noMatchHeight();
    setGeometry((scene->width() - width) / 2, top, width, height);
    m_edit->setGeometry(0, 0, width, fieldHeight());
    m_list->setGeometry(0, fieldHeight() + listGap, width, m_list->contentHeight());
    // An empty list is hidden, so it takes no clicks over the note.
    m_list->setVisible(!m_list->matches().isEmpty());
}

void FindField::pick(int row)
{
    // A row of −1 (nothing chosen, as Return with no matches) or a row beyond the list does
    // nothing.
    if (row < 0 || row >= m_list->matches().size())
        return;
    // The entry is copied before close(). Clearing the edit searches again and replaces the list's
    // matches, which a reference would have pointed into.
    const ShelfEntry entry = m_list->matches().at(row);
    close();
    // picked is emitted after closing, so its receivers find the field already closed.
    Q_EMIT picked(entry);
}

void FindField::dismiss()
{
    close();
    Q_EMIT dismissed();
}

// A click elsewhere in the window puts the field away, as Escape does.
void FindField::followFocus(QWidget *now)
{
    // Nothing happens when the field is closed, when no widget has focus, or when focus moves to
    // the field or one of its children.
    if (!isOpen() || !now || now == this || isAncestorOf(now))
        return;
    // Focus that moves to another top-level window, such as a dialog, leaves the field open.
    if (now->window() != window())
        return;
    dismiss();
}

bool FindField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int count = int(m_list->matches().size());
        switch (key->key()) {
        case Qt::Key_Down:
            // Down wraps around: with 3 matches, row 2 goes to (2 + 1) % 3 = 0, and −1 goes to 0.
            if (count > 0)
                m_list->choose((m_list->chosen() + 1) % count);
            // The keys are swallowed even with no matches, so the line edit never acts on them.
            return true;
        case Qt::Key_Up:
            // Up wraps the other way: with 3 matches, row 0 goes to (0 + 3 − 1) % 3 = 2.
            if (count > 0)
                m_list->choose((m_list->chosen() + count - 1) % count);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pick(m_list->chosen());
            return true;
        case Qt::Key_Escape:
            // The room behind keeps its place.
            dismiss();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the outline is crisp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // With only the field row, the plate is a pill with a radius of half its height. Once the list
    // or the note extends it, the corners are 14.
    const double radius = height() > fieldHeight() ? 14.0 : box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, plateGlass());
    p.strokePath(shape, QPen(panel::hairline(), 1));

    if (height() > fieldHeight()) {
        p.setPen(QPen(panel::hairline(), 1));
        // A hairline sets the field apart from the list or the note, inset 12 from each side.
        p.drawLine(QPointF(12, fieldHeight() + 0.5), QPointF(width() - 12, fieldHeight() + 0.5));
    }
    if (hasNoMatch()) {
        p.setFont(noMatchFont());
        p.setPen(panel::faint());
        // The note starts at textLeft, under the typed text, and keeps 16 clear on the right.
        p.drawText(QRectF(textLeft, fieldHeight(), width() - textLeft - 16, noMatchHeight()),
                   Qt::AlignLeft | Qt::AlignVCenter, u"No record matches"_s);
    }
}

} // namespace velloran
