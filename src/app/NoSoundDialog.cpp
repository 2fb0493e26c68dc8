// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NoSoundDialog.h"

#include "spotify/SpotifyAuth.h"
#include "webplayer/PlaybackCheck.h"
#include "webplayer/WebPlaybackEngine.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

// Plain text keeps a result from being read as markup, and mouse selection lets the user copy it.
QLabel *wrappedLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

NoSoundDialog::NoSoundDialog(WebPlaybackEngine *engine, SpotifyAuth &auth, QWidget *parent)
    : QDialog(parent), m_engine(engine), m_auth(auth), m_headline(wrappedLabel(this)), m_grid(new QGridLayout)
{
    setWindowTitle(u"Why is there no sound?"_s);
    setObjectName(u"noSound"_s);
    setMinimumWidth(520);
    QFont heading = m_headline->font();
    heading.setWeight(QFont::DemiBold);
    m_headline->setFont(heading);
    m_headline->setObjectName(u"headline"_s);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(14);
    layout->addWidget(m_headline);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(1, 1);
    layout->addLayout(m_grid);
    layout->addWidget(buttons);

    // Without an engine, only login changes call refresh; the probe calls it itself when it ends.
    if (m_engine)
        connect(m_engine, &WebPlaybackEngine::checksChanged, this, &NoSoundDialog::refresh);
    if (m_engine)
        connect(m_engine, &WebPlaybackEngine::deviceIDChanged, this, &NoSoundDialog::refresh);
    connect(&m_auth, &SpotifyAuth::tokensChanged, this, &NoSoundDialog::refresh);
    // The probe runs when there is no engine or the engine has not accepted Widevine; its findings
    // only fill checks the engine leaves false.
    if (!m_engine || !m_engine->checks().widevineAccepted)
        probeThisComputer();
    // Refresh runs now rather than after the probe, so the engine's and the login's state show at
    // once, with unknown local lines reading "checking…" while m_probing is set.
    refresh();
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

QCoro::Task<> NoSoundDialog::probeThisComputer()
{
    // The dialog can be closed and deleted while the probe is awaited; the QPointer then reads
    // null and the coroutine stops before touching any member.
    QPointer<NoSoundDialog> self(this);
    m_probing = true;
    const std::optional<PlaybackSupport> support = co_await probePlaybackSupport();
    if (!self)
        co_return;
    m_probing = false;
    PlaybackChecks probed;
    // With no answer from the probe, a default PlaybackChecks is still stored and m_probing
    // cleared, so the lines stop reading "checking…".
    if (support) {
        probed.aac = !support->aac.isEmpty();
        probed.mediaSource = support->mediaSourceAac;
        probed.widevineAccepted = support->widevine;
    }
    m_probed = probed;
    refresh();
}

namespace {

// The engine's word where it has one, the dialog's own look at this computer otherwise.
PlaybackChecks mergedChecks(const WebPlaybackEngine *engine, const std::optional<PlaybackChecks> &probed,
                            std::optional<bool> premium)
{
    // Each of the three local checks keeps the engine's value when it tests true and takes the
    // probe's otherwise: engine aac false with probe aac true gives aac true.
    PlaybackChecks checks = engine ? engine->checks() : PlaybackChecks{};
    if (probed) {
        checks.aac = checks.aac ? checks.aac : probed->aac;
        checks.mediaSource = checks.mediaSource ? checks.mediaSource : probed->mediaSource;
        checks.widevineAccepted = checks.widevineAccepted ? checks.widevineAccepted : probed->widevineAccepted;
    }
    // The account's Premium answer is used only when the engine's checks leave premium unset.
    if (!checks.premium)
        checks.premium = premium;
    return checks;
}

} // namespace

QString NoSoundDialog::headline() const
{
    return m_headline->text();
}

QStringList NoSoundDialog::lines() const
{
    QStringList lines;
    // Cells come in pairs, name then result, so the loop steps by two and joins cell i with cell i
    // + 1.
    for (qsizetype i = 0; i + 1 < m_cells.size(); i += 2)
        lines.append(m_cells[i]->text() + u' ' + m_cells[i + 1]->text());
    return lines;
}

void NoSoundDialog::refresh()
{
    const PlaybackChecks checks = mergedChecks(m_engine, m_probed, m_auth.isPremium());
    const PlayerFailure failure = m_engine ? m_engine->failure() : PlayerFailure::none;
    const bool connected = m_engine && m_engine->deviceID();

    QList<std::pair<QString, QString>> rows;
    for (const CheckLine &line : playbackCheckLines(checks)) {
        // Only the checks of this computer are probed here; the Premium line depends on the
        // account, so it never reads "checking…".
        const bool local = line.name != "Spotify Premium"_L1;
        rows.append({line.name + u':', !line.known && local && m_probing ? u"checking…"_s : line.result});
    }
    QString player;
    // Login is tested first, so a logged-out user whose engine also failed reads "waits…" rather
    // than "did not connect".
    if (!m_auth.isLoggedIn())
        player = u"waits for your Spotify account to be connected"_s;
    else if (connected)
        player = u"connected to Spotify"_s;
    else if (failure != PlayerFailure::none)
        player = u"did not connect"_s;
    else
        player = u"connecting to Spotify"_s;
    rows.append({u"Spotify's player:"_s, player});

    // Labels are only added, never removed, and reused by later refreshes; with 4 rows, 8 labels
    // exist, row r at grid row r, name in column 0 and result in column 1.
    while (m_cells.size() < rows.size() * 2) {
        // One line each: the results are short, and a wrapped label in a grid is given the
        // height of one line.
        auto *cell = new QLabel(this);
        cell->setTextFormat(Qt::PlainText);
        m_grid->addWidget(cell, int(m_cells.size() / 2), int(m_cells.size() % 2), Qt::AlignTop | Qt::AlignLeft);
        m_cells.append(cell);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_cells[i * 2]->setText(rows[i].first);
        m_cells[i * 2 + 1]->setText(rows[i].second);
        // Read as one line: the check and its result.
        m_cells[i * 2 + 1]->setAccessibleName(rows[i].first + u' ' + rows[i].second);
    }

    QString text;
    // A diagnosis of something missing takes precedence over every "nothing is missing" text, even
    // when the player is connected.
    if (const auto missing = playbackDiagnosis(checks, failure))
        text = *missing;
    else if (connected)
        text = u"Nothing is missing: this computer can play Spotify and the player is connected. If you hear "
               u"nothing, check the volume and the sound output of your desktop."_s;
    else if (!m_auth.isLoggedIn())
        text = u"Nothing is known to be missing on this computer. Connect your Spotify account to play."_s;
    else
        text = u"Nothing is known to be missing on this computer; the player is still connecting to Spotify."_s;
    m_headline->setText(text);
    // The headline is also the dialog's accessible description, so a screen reader gives it with
    // the dialog.
    setAccessibleDescription(text);
}

} // namespace velloran
