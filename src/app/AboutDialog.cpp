// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velloran {
namespace {

// One paragraph of the dialog as rich text, and whether it is drawn larger and semi-bold as the
// heading.
struct Paragraph {
    QString html;
    bool heading = false;
};

// Built anew on each call, so the constructor and plainText() read the same paragraphs in the same
// order; only the first is a heading, and the Qt version shown is the one running, as qVersion()
// reports it.
QList<Paragraph> paragraphs()
{
    const QString qt = QString::fromLatin1(qVersion());
    return {
        {u"Velloran "_s + QStringLiteral(VELLORAN_VERSION), true},
        {u"Your Spotify library as a record collection: shelves, a crate and a turntable."_s},
        {u"Free software under the GNU General Public License, version 3 or later. "
         u"<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">Read the licence</a>"_s},
        {u"Built on Qt "_s + qt + u" and Qt WebEngine (LGPL-3.0), QCoro (MIT), QtKeychain (BSD-3-Clause) "
                                   u"and simdjson (Apache-2.0)."_s},
        {u"Lettered in Instrument Sans, Instrument Serif, Caveat and JetBrains Mono, under the "
         u"<a href=\"https://openfontlicense.org\">SIL Open Font License 1.1</a>."_s},
        {u"Velloran is not made by, endorsed by or affiliated with Spotify."_s},
    };
}

// Lets QTextDocument parse the HTML and returns its text alone, so the licence paragraph ends in
// the words "Read the licence" without the link's address.
QString plain(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"About Velloran"_s);
    setObjectName(u"about"_s);
    setMinimumWidth(460);

    // The layout is given the dialog as parent, and each label below is too, so Qt deletes them
    // all with the dialog.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 14);
    layout->setSpacing(10);
    for (const Paragraph &paragraph : paragraphs()) {
        auto *label = new QLabel(paragraph.html, this);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setOpenExternalLinks(true);
        // A link is reached with Tab and followed with Return, as in a browser; the other
        // paragraphs stay out of the Tab order.
        label->setTextInteractionFlags(paragraph.html.contains(u"<a "_s) ? Qt::TextBrowserInteraction
                                                                          : Qt::TextSelectableByMouse);
        // A screen reader is given the plain words rather than the markup the label holds.
        label->setAccessibleName(plain(paragraph.html));
        if (paragraph.heading) {
            QFont font = label->font();
            // Scales whatever size the platform's font has: a 10-point font becomes 14 points.
            font.setPointSizeF(font.pointSizeF() * 1.4);
            font.setWeight(QFont::DemiBold);
            label->setFont(font);
        }
        layout->addWidget(label);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it, like Escape, emits rejected and closes the dialog
    // through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setDefault(true);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // The whole text, one paragraph a line, is also the dialog's own description.
    setAccessibleDescription(plainText());
    // Focus starts on Close rather than on the first link, so Return closes the dialog at once.
    close->setFocus();
}

QString AboutDialog::plainText() const
{
    QStringList lines;
    for (const Paragraph &paragraph : paragraphs())
        lines.append(plain(paragraph.html));
    // Lines are joined by single newlines, with none after the last.
    return lines.join(u'\n');
}

} // namespace velloran
