// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/turntable/Pile.h"

#include "model/LibraryAccess.h"
#include "model/RecordFetch.h"
#include "paint/Palette.h"
#include "paint/SoftShadow.h"
#include "playback/Turntable.h"
#include "scenes/vinyl/CoverArt.h"

#include <QLinearGradient>

#include <algorithm>

namespace velloran {

using pile::sleeveSize;

namespace {

// Shared by the x, y, tilt and lift springs of every sleeve; presence is built without it.
constexpr double settleDistance = 0.05;
const QColor heapShadow = withAlpha(QColor(42, 23, 11), 0.28);

QRectF sleeveRect()
{
    return {-sleeveSize / 2, -sleeveSize / 2, sleeveSize, sleeveSize};
}

// A picture with the heap's warm shadow under it.
Sprite withHeapShadow(const Sprite &picture, qreal dpr)
{
    // Shadow blurred 16 and offset (18, 28); the union of picture and shadow sizes the canvas so
    // neither is clipped.
    const Sprite shadow = softShadow(picture.image, 16, heapShadow, {18, 28});
    const QRectF own(picture.origin, picture.logicalSize());
    const QRectF cast(picture.origin + shadow.origin, shadow.logicalSize());
    const QRectF bounds = own.united(cast);
    // The canvas origin is the union's top left in the picture's own coordinates, so the picture
    // stays where it was and the shadow extends from it.
    Sprite sprite{makeCanvas(bounds.size(), dpr), bounds.topLeft()};
    QPainter p(&sprite.image);
    prepare(p);
    p.translate(-bounds.topLeft());
    p.drawImage(cast.topLeft(), shadow.image);
    p.drawImage(own.topLeft(), picture.image);
    return sprite;
}

} // namespace

// One sleeve of the heap: springs move it toward targets set by place, refresh and hover, and
// leaving marks one fading out that is still drawn until dropLeft removes it.
struct Pile::Sleeve {
    // Comes into the heap at its slot.
    Sleeve(const ShelfEntry &e, int slotIndex, FrameSubscription &frames, ArtworkStore &store)
        : entry(e)
        , slot(slotIndex)
        , x(frames, 0.5, 0.85, pile::slotCentre(slot).x(), settleDistance)
        , y(frames, 0.5, 0.85, pile::slotCentre(slot).y(), settleDistance)
        , tilt(frames, 0.5, 0.85, pile::slots[slot].tilt, settleDistance)
        , presence(frames, 0.5, 0.85, 0)
        , lift(frames, 0.35, 0.8, 0, settleDistance)
        , art(Pile::coverPixels, store)
    {
        // presence starts at 0 and is aimed at 1, so a sleeve added later slides in from below the
        // table.
        presence.setTarget(1);
        art.setEntry(entry);
    }

    // Re-aims an existing sleeve at a new slot and revives it if it was marked leaving, so a
    // sleeve on its way out comes back instead of a second copy appearing.
    void place(int slotIndex)
    {
        slot = slotIndex;
        const QPointF centre = pile::slotCentre(slot);
        x.setTarget(centre.x());
        y.setTarget(centre.y());
        tilt.setTarget(pile::slots[slot].tilt);
        presence.setTarget(1);
        leaving = false;
    }

    // A sleeve keeps the pile animating while any of its five springs moves.
    bool isMoving() const
    {
        return x.isMoving() || y.isMoving() || tilt.isMoving() || presence.isMoving() || lift.isMoving();
    }

    ShelfEntry entry;
    int slot;
    bool leaving = false;
    // The place, the tilt and the lift are at rest within `settleDistance` points and degrees.
    FrameSpring x;
    FrameSpring y;
    FrameSpring tilt;
    FrameSpring presence;
    FrameSpring lift;
    CoverArt art;
    // coverKey is the cache key of the art image cover was built from.
    Sprite cover;
    qint64 coverKey = -1;
};

Pile::Pile(LibraryAccess &library, Turntable &turntable, ArtworkStore &store, FrameSubscription &frames,
           QObject *parent)
    : QObject(parent)
    , m_library(library)
    , m_turntable(turntable)
    , m_store(store)
    , m_frames(frames)
{
    // Both the library's entries and the record on the deck change what the heap shows.
    connect(&m_library, &LibraryAccess::entriesChanged, this, &Pile::refresh);
    connect(&m_turntable, &Turntable::recordChanged, this, &Pile::refresh);
    refresh();
    // The first sleeves are simply there; only later changes slide in.
    for (auto &sleeve : m_sleeves)
        sleeve->presence.snapTo(1);
}

// Defaulted here, where Sleeve is complete, since the pile owns its sleeves through unique_ptr.
Pile::~Pile() = default;

void Pile::refresh()
{
    // An unchanged list returns early: no spring is re-aimed and no changed is emitted.
    const QList<ShelfEntry> visible = pile::visibleEntries(m_library.entries(), m_turntable.record());
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Every sleeve is marked leaving first; the loop below unmarks those still shown, so whatever
    // stays marked is going out.
    for (auto &sleeve : m_sleeves)
        sleeve->leaving = true;
    for (int i = 0; i < int(m_visible.size()); ++i) {
        const QString id = m_visible[i].id();
        // Only a sleeve still marked leaving can match, so with duplicate ids each visible entry
        // claims a different sleeve.
        const auto found = std::find_if(m_sleeves.begin(), m_sleeves.end(),
                                        [&](const auto &s) { return s->entry.id() == id && s->leaving; });
        if (found != m_sleeves.end()) {
            (*found)->entry = m_visible[i];
            (*found)->art.setEntry(m_visible[i]);
            (*found)->place(i);
        } else {
            // A new entry gets a new sleeve, whose cover changes are passed on as the pile's
            // changed.
            auto sleeve = std::make_unique<Sleeve>(m_visible[i], i, m_frames, m_store);
            connect(&sleeve->art, &CoverArt::changed, this, &Pile::changed);
            m_sleeves.push_back(std::move(sleeve));
        }
    }
    for (auto &sleeve : m_sleeves) {
        if (sleeve->leaving)
            sleeve->presence.setTarget(0);
        // Lift is re-aimed because slots and leaving flags have moved; a leaving sleeve never
        // lifts.
        sleeve->lift.setTarget(m_hover.id() == sleeve->entry.id() && !sleeve->leaving ? -pile::hoverLift : 0);
    }
    // Slot 1 lies over slot 0; a sleeve on its way out keeps its place in the heap.
    std::stable_sort(m_sleeves.begin(), m_sleeves.end(), [](const auto &a, const auto &b) { return a->slot < b->slot; });
    Q_EMIT changed();
}

std::optional<ShelfEntry> Pile::entryAt(QPointF p) const
{
    // Walks from the highest slot, drawn last, downward, so where sleeves overlap the one on top
    // wins.
    for (auto it = m_sleeves.rbegin(); it != m_sleeves.rend(); ++it) {
        const Sleeve &s = **it;
        if (s.leaving)
            continue;
        QTransform local;
        // Tested at spring targets rather than drawn values, so hits go by where a sleeve settles
        // while it still moves; lift is ignored.
        local.translate(s.x.target(), s.y.target());
        local.rotate(s.tilt.target());
        // The point is taken into the sleeve's unrotated frame and tested against the square
        // centred on the origin.
        if (sleeveRect().contains(local.inverted().map(p)))
            return s.entry;
    }
    return std::nullopt;
}

// m_hover decides the hovered id; every sleeve's lift is re-aimed from it, the hovered one to
// -pile::hoverLift and all others to 0.
void Pile::enter(const QString &id)
{
    m_hover.enter(id);
    for (auto &sleeve : m_sleeves)
        sleeve->lift.setTarget(m_hover.id() == sleeve->entry.id() && !sleeve->leaving ? -pile::hoverLift : 0);
    Q_EMIT changed();
}

void Pile::leave(const QString &id)
{
    m_hover.leave(id);
    for (auto &sleeve : m_sleeves)
        sleeve->lift.setTarget(m_hover.id() == sleeve->entry.id() && !sleeve->leaving ? -pile::hoverLift : 0);
    Q_EMIT changed();
}

// Turns pointer positions into enter and leave: nullopt, or a point over no sleeve, counts as over
// nothing; the old id is left before the new one is entered.
void Pile::pointerMoved(std::optional<QPointF> p)
{
    std::optional<QString> over;
    if (p)
        if (const std::optional<ShelfEntry> entry = entryAt(*p))
            over = entry->id();
    // Within one sleeve nothing is re-aimed or emitted, only the hit test runs.
    if (over == m_pointerOver)
        return;
    const std::optional<QString> previous = m_pointerOver;
    m_pointerOver = over;
    if (previous)
        leave(*previous);
    if (over)
        enter(*over);
}

void Pile::click(const ShelfEntry &entry)
{
    // A record that cannot be had leaves the table as it is: the pile has nowhere to show a
    // message, the sleeve stays in the heap and a later click tries again.
    QCoro::connect(recordOrNothing(m_library, entry.item), this, [this](std::optional<Record> record) {
        // A nullopt result leaves the turntable untouched.
        if (record)
            m_turntable.place(*record);
    });
}

void Pile::dropLeft()
{
    // Only sleeves marked leaving whose presence spring has stopped are removed, so one fading out
    // is drawn to the end of its slide.
    std::erase_if(m_sleeves, [](const auto &s) { return s->leaving && !s->presence.isMoving(); });
}

bool Pile::isMoving() const
{
    // True while any spring of any sleeve moves.
    return std::any_of(m_sleeves.begin(), m_sleeves.end(), [](const auto &s) { return s->isMoving(); });
}

// The paper edges under each cover: two copies of the bare sleeve, the first turned 1.6° and
// offset (7, 9) under the second at -0.8° and (2, 4), each with its own small shadow.
Sprite Pile::renderEdges(qreal dpr)
{
    SleeveEdgeRenderer edge;
    const QImage &paper = edge.image({sleeveSize, sleeveSize}, dpr);
    const struct {
        double angle;
        QPointF offset;
        double radius;
        QPointF shadowOffset;
    } layers[] = {{1.6, {7, 9}, 2, {2, 3}}, {-0.8, {2, 4}, 1.5, {1, 2}}};
    // 20 points of margin around the sleeve hold the offset, turned layers and their shadows.
    const QRectF bounds(-sleeveSize / 2 - 20, -sleeveSize / 2 - 20, sleeveSize + 40, sleeveSize + 40);
    Sprite picture{makeCanvas(bounds.size(), dpr), bounds.topLeft()};
    QPainter p(&picture.image);
    prepare(p);
    p.translate(-bounds.topLeft());
    for (const auto &layer : layers) {
        p.save();
        p.translate(layer.offset);
        p.rotate(layer.angle);
        const Sprite shadow = softShadow(paper, layer.radius, QColor(0, 0, 0, 64), layer.shadowOffset);
        p.drawImage(sleeveRect().topLeft() + shadow.origin, shadow.image);
        p.drawImage(sleeveRect().topLeft(), paper);
        p.restore();
    }
    p.end();
    return withHeapShadow(picture, dpr);
}

void Pile::takeEdges(Sprite edges, qreal dpr)
{
    // The edges are alike for every sleeve, so one sprite per pixel ratio is held under an empty
    // key; one drawn elsewhere can be handed in here.
    m_edges.put(NoKey{}, dpr, std::move(edges));
}

const Sprite &Pile::edges(qreal dpr)
{
    // Without a held sprite for dpr, renderEdges draws it here.
    return m_edges.get(NoKey{}, dpr, [dpr] { return renderEdges(dpr); });
}

void Pile::paintSleeve(QPainter &p, Sleeve &s, qreal dpr)
{
    const QImage &coverImage = s.art.image(sleeveSize, dpr);
    // Rebuilt only when the art image changed, the cover was never built or the pixel ratio moved.
    if (s.coverKey != coverImage.cacheKey() || s.cover.isNull() || s.cover.image.devicePixelRatio() != dpr) {
        // Copied so the sheen is painted onto a private image, not onto the art's.
        QImage face = coverImage.copy();
        {
            QPainter f(&face);
            // A diagonal sheen: light at the upper left, clear through the middle, shade toward
            // the lower right.
            QLinearGradient sheen(0.1 * sleeveSize, 0.25 * sleeveSize, 0.9 * sleeveSize, 0.75 * sleeveSize);
            sheen.setColorAt(0.0, QColor(255, 255, 255, qRound(255 * 0.16)));
            sheen.setColorAt(0.32, Qt::transparent);
            sheen.setColorAt(0.7, Qt::transparent);
            sheen.setColorAt(1.0, QColor(0, 0, 0, qRound(255 * 0.14)));
            f.fillRect(QRectF(0, 0, sleeveSize, sleeveSize), sheen);
        }
        // A tight contact shadow (radius 1, offset 2, 3) under the face; the heap shadow then goes
        // around both.
        const Sprite contact = softShadow(face, 1, QColor(0, 0, 0, 64), {2, 3});
        const QRectF bounds = QRectF(QPointF(0, 0), QSizeF(sleeveSize, sleeveSize))
                                  .united(QRectF(contact.origin, contact.logicalSize()));
        // Shifted by sleeveRect's top left, so the sprite is centred on the sleeve's centre like
        // the edges.
        Sprite picture{makeCanvas(bounds.size(), dpr), bounds.topLeft() + sleeveRect().topLeft()};
        {
            QPainter c(&picture.image);
            prepare(c);
            c.translate(-bounds.topLeft());
            contact.draw(c);
            c.drawImage(QPointF(0, 0), face);
        }
        s.cover = withHeapShadow(picture, dpr);
        s.coverKey = coverImage.cacheKey();
    }

    // Opacity takes presence clamped to 0 to 1; the offset below uses it unclamped.
    const double presence = std::clamp(s.presence.value(), 0.0, 1.0);
    // Coming in from (or going out to) below the table's bottom edge.
    const double below = (1.0 - s.presence.value()) * (1000 + sleeveSize - s.y.value());
    p.save();
    p.setOpacity(p.opacity() * presence);
    p.translate(s.x.value(), s.y.value() + below);
    p.rotate(s.tilt.value());
    // Edges go first, under the cover; only the cover rises with lift, so a hovered sleeve leaves
    // its edges behind.
    edges(dpr).draw(p);
    s.cover.draw(p, {0, s.lift.value()});
    p.restore();
}

void Pile::paint(QPainter &painter, qreal dpr)
{
    // Drawn in vector order, sorted by slot in refresh, so higher slots paint over lower ones.
    for (auto &sleeve : m_sleeves)
        paintSleeve(painter, *sleeve, dpr);
}

} // namespace velloran
