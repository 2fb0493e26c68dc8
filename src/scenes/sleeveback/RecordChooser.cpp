#include "scenes/sleeveback/RecordChooser.h"

#include "artwork/ArtworkImage.h"
#include "artwork/CoverPainting.h"
#include "controls/GlassIconButton.h"
#include "controls/RowButton.h"
#include "model/LibraryAccess.h"
#include "paint/Fonts.h"
#include "playback/Turntable.h"
#include "scenes/sleeveback/ChooserFilter.h"
#include "scenes/sleeveback/PanelColours.h"
#include "scenes/sleeveback/PanelHeader.h"
#include "scenes/sleeveback/SleeveBackParts.h"
#include "scenes/sleeveback/SleeveBackRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velloran {

using namespace Qt::StringLiterals;

namespace {

QFont tracked(const QString &family, double size, double tracking, int weight = QFont::Normal)
{
    QFont font = fonts::font(family, size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

} // namespace

RecordChooser::RecordChooser(Turntable &turntable, LibraryAccess &library, ArtworkStore *store, bool pinned,
                             const QString &filterText, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"chooser"_s);
    setAccessibleName(u"Your records"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 16, 22);
    layout->setSpacing(16);
    auto *titles = new QWidget;
    auto *column = new QVBoxLayout(titles);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(panelLabel(u"YOUR RECORDS"_s, tracked(fonts::mono(), 11, 1.54), panel::ember(), titles));
    column->addWidget(panelLabel(u"Pick a record"_s, fonts::font(fonts::serif(), 32), panel::bright(), titles));

    QList<QWidget *> buttons;
    auto *reload = new GlassIconButton(GlassIconButton::Icon::reload, false, u"Reload your library"_s);
    reload->setObjectName(u"reload"_s);
    reload->setAccessibleName(reload->toolTip());
    QPointer<LibraryAccess> reloaded(&library);
    connect(reload, &QAbstractButton::clicked, this, [reloaded] {
        if (reloaded)
            reloaded->load();
    });
    buttons << reload;
    if (turntable.record()) {
        auto *back = new GlassIconButton(GlassIconButton::Icon::chevronLeft, false, u"Back to the sleeve"_s);
        back->setObjectName(u"back"_s);
        back->setAccessibleName(back->toolTip());
        connect(back, &QAbstractButton::clicked, this, &RecordChooser::recordRequested);
        buttons << back;
    }
    const DrawerButtons drawer = drawerButtons(pinned);
    connect(drawer.pin, &QAbstractButton::clicked, this, &RecordChooser::pinToggled);
    connect(drawer.hide, &QAbstractButton::clicked, this, &RecordChooser::closeRequested);
    buttons << drawer.pin << drawer.hide;
    layout->addWidget(panelHeader(titles, buttons));

    const QList<ShelfEntry> entries = library.entries();
    if (library.isLoading() && entries.isEmpty()) {
        auto *progress = new QProgressBar;
        progress->setObjectName(u"progress"_s);
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(4);
        progress->setStyleSheet(panel::progressStyle());
        layout->addWidget(progress);
    } else if (const std::optional<QString> error = library.error(); error && entries.isEmpty()) {
        QLabel *text = panelLabel(*error, fonts::font(fonts::sans(), 13), panel::dim());
        text->setObjectName(u"library-error"_s);
        text->setWordWrap(true);
        layout->addWidget(text);
    }

    ChooserFilter *filter = nullptr;
    if (!entries.isEmpty()) {
        filter = new ChooserFilter(entries);
        filter->setText(filterText);
        connect(filter, &QLineEdit::textChanged, this, &RecordChooser::filterTextChanged);
        connect(filter, &ChooserFilter::submitted, this, &RecordChooser::picked);
        layout->addWidget(filter);
    }

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    const std::optional<Record> &onDeck = turntable.record();
    for (const ShelfEntry &entry : entries) {
        auto *row = new RowButton(false, list);
        row->setObjectName(u"entry-"_s + entry.id());
        const bool isOnDeck = onDeck && onDeck->id == entry.item.id;
        row->setAccessibleName(sleeveback::chooserRowName(entry, isOnDeck));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(6, 6, 10, 6);
        line->setSpacing(12);
        auto *art = new ArtworkImage(entry.artworkURL, 160, cover::albumPlaceholder, row, store);
        art->setFixedSize(40, 40);
        art->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(art);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel *title = panelLabel(entry.title, fonts::font(fonts::sans(), 13.5, QFont::Medium), panel::bright(), row);
        texts->addWidget(title);
        texts->addWidget(panelLabel(entry.artist, fonts::font(fonts::sans(), 12), panel::dim(), row));
        line->addLayout(texts, 1);
        if (isOnDeck) {
            auto *dot = new QWidget(row);
            dot->setObjectName(u"on-deck"_s);
            dot->setFixedSize(6, 6);
            dot->setStyleSheet(panel::onDeckDotStyle());
            line->addWidget(dot, 0, Qt::AlignVCenter);
        }
        connect(row, &QAbstractButton::clicked, this, [this, entry] { Q_EMIT picked(entry); });
        rows->addWidget(row);
        if (filter)
            filter->addRow(row);
    }
    layout->addWidget(list);
    layout->addStretch(1);
}

} // namespace velloran
