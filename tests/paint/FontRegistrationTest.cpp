// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint/FontRegistration.h"
#include "paint/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <gtest/gtest.h>

using namespace velloran;
using namespace Qt::StringLiterals;

TEST(BundledFonts, EveryFamilyResolvesToTheShippedFile)
{
    // Only a lower bound on the returned count is checked, so registering more files still passes.
    EXPECT_GE(fonts::registerBundledFonts(), 11);
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {fonts::sans(), fonts::serif(), fonts::mono(), fonts::hand()}) {
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
        // QFontInfo reports the family actually matched, so this fails if Qt substituted another
        // face for the request.
        EXPECT_EQ(QFontInfo(fonts::font(family, 20)).family(), family);
    }
    // A request by this name must resolve to the same family that fonts::serif() names.
    EXPECT_EQ(QFontInfo(fonts::font(u"InstrumentSerif-Regular"_s, 20)).family(), fonts::serif());
    const QFontInfo bold(fonts::font(fonts::sans(), 15, QFont::Bold));
    EXPECT_EQ(bold.family(), fonts::sans());
    // The bold request must keep both the sans family and the bold weight.
    EXPECT_EQ(bold.weight(), QFont::Bold);
}
