// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/sleeveback/RecordChooser.h"

#include "controls/GlassIconButton.h"
#include "model/LibraryAccess.h"
#include "paint/Fonts.h"
#include "playback/Turntable.h"
#include "scenes/sleeveback/ChooserFilter.h"
#include "scenes/sleeveback/ChooserList.h"
#include "scenes/sleeveback/ChooserModel.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/sleeveback/PanelHeader.h"
#include "scenes/sleeveback/SleeveBackParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

// `tracking` is added as absolute extra space between letters.
QFont tracked(const QString &family, double size, double tracking, int weight = QFont::Normal)
{
    QFont font = fonts::text(family, size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace

RecordChooser::RecordChooser(Turntable &turntable, LibraryAccess &library, ArtworkStore &store, bool pinned,
                             const QString &filterText, QWidget *parent)
    : QWidget(parent)
    , m_turntable(turntable)
    , m_library(&library)
    , m_layout(new QVBoxLayout(this))
    , m_model(new ChooserModel(this))
    , m_pinned(pinned)
{
    setObjectName(u"chooser"_s);
    setAccessibleName(u"Your records"_s);
    m_layout->setContentsMargins(20, 18, 16, 22);
    m_layout->setSpacing(16);
    // The header is made while m_filter is still null, so makeHeader skips its tab-order step
    // here. The header is also the first widget in the layout.
    makeHeader();

    // The source holds a QPointer, so if the library is deleted it yields no index rather than
    // touching a dead object.
    m_model->setIndexSource([library = QPointer<LibraryAccess>(&library)]() -> std::shared_ptr<const FindIndex> {
        return library ? library->findIndex() : nullptr;
    });
    m_model->setEntries(library.entries());
    // The model is narrowed by the earlier text before the field and the list are built over it.
    m_model->setFilter(filterText);
    m_filter = new ChooserFilter(*m_model, this);
    // Connected before filterTextChanged, so the current row is settled before outside listeners
    // hear of the new text.
    connect(m_filter, &QLineEdit::textChanged, this, &RecordChooser::filtered);
    connect(m_filter, &QLineEdit::textChanged, this, &RecordChooser::filterTextChanged);
    connect(m_filter, &ChooserFilter::submitted, this, &RecordChooser::picked);
    m_layout->addWidget(m_filter);

    m_list = new ChooserList(*m_model, store, this);
    connect(m_list, &ChooserList::picked, this, &RecordChooser::pickRow);
    // The current row is remembered as an entry, not a row, so it survives filtering. Moves made
    // by filtered itself are skipped through m_movingCurrent.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_movingCurrent && current.isValid())
            m_keptEntry = m_model->entryIndex(current.row());
    });
    // The list takes the height the panel has left; without entries a stretch keeps the
    // header and the library's state at the top.
    m_layout->addWidget(m_list, 1);
    m_layout->addStretch(0);
    // Down from the filter goes into the rows, and Up from the first row back to the filter,
    // so the keyboard reaches every record and a screen reader hears each one it passes.
    m_filter->installEventFilter(this);
    m_list->installEventFilter(this);

    const std::optional<Record> &onDeck = turntable.record();
    m_model->setOnDeck(onDeck ? std::optional(onDeck->id) : std::nullopt);
    showLibraryState();
}

RecordChooser::~RecordChooser() = default;

bool RecordChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys with modifiers go on to the widget untouched. Keypad arrows carry KeypadModifier, so
    // that modifier is let through.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return false;
    if (watched == m_filter && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        if (!m_list->currentIndex().isValid())
            m_list->selectionModel()->setCurrentIndex(m_model->index(0), QItemSelectionModel::NoUpdate);
        m_list->setFocus(Qt::TabFocusReason);
        m_list->scrollTo(m_list->currentIndex());
        return true;
    }
    // Up leaves the list only from row 0; the list handles Up on every other row itself.
    if (watched == m_list && key->key() == Qt::Key_Up && m_list->currentIndex().row() == 0) {
        m_filter->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void RecordChooser::makeHeader()
{
    // The header is made anew when its buttons change; the keyboard stays on the button of
    // the same name.
    const QWidget *focused = QApplication::focusWidget();
    // The focused name is read before the old header is deleted. It is empty when there is no
    // header yet or the focus is outside it.
    const QString focusedName = m_header && focused && m_header->isAncestorOf(focused) ? focused->objectName() : QString();
    // Stored so refresh can tell when the back button has to appear or go.
    m_hasRecord = m_turntable.record().has_value();

    auto *titles = new QWidget;
    auto *column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(panelLabel(u"YOUR RECORDS"_s, tracked(fonts::mono(), 11, 1.54), panel::ember(), titles));
    column->addWidget(panelLabel(u"Pick a record"_s, fonts::text(fonts::serif(), 32), panel::bright(), titles));

    QList<QWidget *> buttons;
    auto *reload = new GlassIconButton(GlassIconButton::Icon::reload, false, u"Reload your library"_s);
    reload->setObjectName(u"reload"_s);
    reload->setAccessibleName(reload->toolTip());
    // m_library may be null by the time of the click.
    connect(reload, &QAbstractButton::clicked, this, [this] {
        if (m_library)
            m_library->load();
    });
    buttons << reload;
    if (m_hasRecord) {
        auto *back = new GlassIconButton(GlassIconButton::Icon::chevronLeft, false, u"Back to the sleeve"_s);
        back->setObjectName(u"back"_s);
        back->setAccessibleName(back->toolTip());
        connect(back, &QAbstractButton::clicked, this, &RecordChooser::recordRequested);
        buttons << back;
    }
    const DrawerButtons drawer = drawerButtons(m_pinned);
    connect(drawer.pin, &QAbstractButton::clicked, this, &RecordChooser::pinToggled);
    connect(drawer.hide, &QAbstractButton::clicked, this, &RecordChooser::closeRequested);
    buttons << drawer.pin << drawer.hide;

    QWidget *header = panelHeader(titles, buttons);
    // replaceWidget keeps the header at the same place in the layout before the old one is
    // deleted.
    if (m_header) {
        m_layout->replaceWidget(m_header, header);
        delete m_header;
    } else {
        m_layout->addWidget(header);
    }
    m_header = header;
    // The new buttons come first among the panel's controls, before the filter and the list.
    if (m_filter) {
        QWidget *previous = nullptr;
        for (QWidget *button : std::as_const(buttons)) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
        setTabOrder(previous, m_filter);
        setTabOrder(m_filter, m_list);
    }
    if (!focusedName.isEmpty()) {
        // If that button is not in the new header, such as back after the record left the deck,
        // the focus goes to reload.
        QWidget *again = header->findChild<QWidget *>(focusedName);
        (again ? again : reload)->setFocus(Qt::TabFocusReason);
    }
}

void RecordChooser::showLibraryState()
{
    const QList<ShelfEntry> &entries = m_model->entries();
    State state = State::entries;
    QString error;
    // Loading and error are shown only while there are no entries. A library that reloads while it
    // still has entries shows those entries.
    if (m_library && entries.isEmpty()) {
        if (m_library->isLoading())
            state = State::loading;
        else if (const std::optional<QString> failed = m_library->error()) {
            state = State::error;
            error = *failed;
        }
    }
    // The widget is rebuilt when the state or the error text changes, or when a loading or error
    // widget has gone (m_state is a QPointer). Example: loading to loading is no change, while
    // entries to loading is.
    const bool changed = state != m_shownState || error != m_shownError || (state != State::entries && !m_state);
    m_shownState = state;
    m_shownError = error;
    if (changed) {
        // Deleting a null pointer does nothing, so an entries state with no widget passes through
        // here.
        delete m_state.data();
        QWidget *shown = nullptr;
        if (state == State::loading) {
            auto *progress = new QProgressBar;
            progress->setObjectName(u"progress"_s);
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedHeight(4);
            progress->setStyleSheet(panel::progressStyle());
            shown = progress;
        } else if (state == State::error) {
            auto *text = new WrappingLabel(error, fonts::text(fonts::sans(), 13), panel::dim());
            text->setObjectName(u"library-error"_s);
            shown = text;
        }
        if (shown) {
            // The state widget goes directly under the header.
            m_layout->insertWidget(m_layout->indexOf(m_header) + 1, shown);
            m_state = shown;
        }
    }
    // The filter and the list only with something to show.
    const bool any = !entries.isEmpty();
    // isHidden() equal to any means the visibility has to flip.
    if (m_filter->isHidden() == any) {
        // Before the focused filter or list is hidden, the focus moves to reload so the keyboard
        // is not lost.
        if (!any && (m_filter->hasFocus() || m_list->hasFocus()))
            m_header->findChild<QWidget *>(u"reload"_s)->setFocus(Qt::TabFocusReason);
        m_filter->setVisible(any);
        m_list->setVisible(any);
    }
}

void RecordChooser::refresh(bool pinned)
{
    // The header is rebuilt only when the pin or the presence of a record changes.
    if (pinned != m_pinned || m_turntable.record().has_value() != m_hasRecord) {
        m_pinned = pinned;
        makeHeader();
    }
    if (m_library) {
        const QList<ShelfEntry> entries = m_library->entries();
        if (entries != m_model->entries()) {
            // New entries: the rows are made again; the current row follows its record.
            const std::optional<LibraryItem> kept =
                m_keptEntry && *m_keptEntry < m_model->entries().size()
                    ? std::optional(m_model->entries().at(*m_keptEntry).item)
                    : std::nullopt;
            // The scroll is saved because setEntries resets the rows.
            const int scrolled = m_list->verticalScrollBar()->value();
            m_keptEntry.reset();
            m_model->setEntries(entries);
            if (kept) {
                // The kept record is found again by its item at its new position. Example: entry 5
                // becomes entry 7 if two entries are inserted before it.
                const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                                [&](const ShelfEntry &entry) { return entry.item == *kept; });
                if (found != entries.cend())
                    m_keptEntry = int(found - entries.cbegin());
            }
            filtered();
            // Without a kept record, the old scroll is restored; otherwise filtered has already
            // scrolled to the kept row.
            if (!m_keptEntry)
                m_list->verticalScrollBar()->setValue(scrolled);
        }
    }
    const std::optional<Record> &onDeck = m_turntable.record();
    m_model->setOnDeck(onDeck ? std::optional(onDeck->id) : std::nullopt);
    showLibraryState();
}

void RecordChooser::filtered()
{
    // The rows changed under the list: the row the list was on stays current while it is
    // shown, and is current again when it is shown again. With the keyboard in the list and
    // that row gone, the first row is current, so that the keys go on from somewhere.
    QScopedValueRollback<bool> moving(m_movingCurrent, true);
    QModelIndex current = m_list->currentIndex();
    // rowOfEntry gives -1 while the kept entry is filtered out.
    const int keptRow = m_keptEntry ? m_model->rowOfEntry(*m_keptEntry) : -1;
    if (keptRow >= 0)
        current = m_model->index(keptRow);
    else if (!current.isValid() && m_list->hasFocus() && m_model->rowCount() > 0)
        current = m_model->index(0);
    // NoUpdate moves the current row without changing the selection.
    if (current != m_list->currentIndex())
        m_list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (current.isValid())
        m_list->scrollTo(current);
    else
        m_list->scrollToTop();
}

void RecordChooser::pickRow(int row)
{
    // Rows outside the shown range are ignored.
    if (row >= 0 && row < m_model->rowCount())
        Q_EMIT picked(m_model->entryAt(row));
}

int RecordChooser::rowOf(const QString &entryID) const
{
    // A linear scan over the shown rows, comparing ShelfEntry::id.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->entryAt(row).id() == entryID)
            return row;
    return -1;
}

} // namespace velloran
