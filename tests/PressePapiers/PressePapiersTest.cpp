// Le presse-papiers par QClipboard : chaque type lu à part, présent ou non,
// le RTF sous ses deux noms, et l'écriture d'un texte brut qui remplace tout.

#include "Plateforme/PressePapiers/PressePapiersQt.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace {

void poser(const std::vector<std::pair<QString, QByteArray>>& types) {
    auto* m = new QMimeData;
    for (const auto& [type, octets] : types)
        m->setData(type, octets);
    QGuiApplication::clipboard()->setMimeData(m);
}

}  // namespace

TEST(PressePapiersQt, chaqueType) {
    Plateforme::PressePapiersQt pp;
    poser({{u"text/plain"_qs, "Bonjour"}, {u"text/html"_qs, "<b>Bonjour</b>"}});
    EXPECT_EQ(pp.texte(), u"Bonjour"_qs);
    EXPECT_EQ(pp.html(), u"<b>Bonjour</b>"_qs);
    EXPECT_FALSE(pp.rtf());

    poser({{u"application/rtf"_qs, R"({\rtf1 a})"}});
    EXPECT_FALSE(pp.texte());
    EXPECT_FALSE(pp.html());
    EXPECT_EQ(pp.rtf(), QByteArray(R"({\rtf1 a})"));
    poser({{u"text/rtf"_qs, R"({\rtf1 b})"}, {u"application/rtf"_qs, R"({\rtf1 a})"}});
    EXPECT_EQ(pp.rtf(), QByteArray(R"({\rtf1 b})"));

    pp.ecrireTexte(u"Votre texte"_qs);
    EXPECT_EQ(pp.texte(), u"Votre texte"_qs);
    EXPECT_FALSE(pp.rtf());
}
