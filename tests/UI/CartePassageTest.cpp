// La carte d'un passage trouvé : ce qu'elle montre selon le passage, la date
// et l'adresse de la source ; les mots marqués ; le haut qui ouvre, au clic et
// au clavier ; le lien confié à la politique des liens ; rendue en clair et en
// sombre.

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Composants/Texte.h"
#include "UI/RechercheView/CartePassage.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QVBoxLayout>

namespace {

DocumentTrouve trouve(QString snippet, std::optional<QString> date, std::optional<QString> source) {
    DocumentTrouve d;
    d.knowledgeBase = u"ressources-humaines"_qs;
    d.knowledgeBaseName = u"Ressources humaines"_qs;
    d.document = u"Guide des congés"_qs;
    d.snippet = std::move(snippet);
    d.date = std::move(date);
    d.sourceUrl = std::move(source);
    return d;
}

QStringList marques(const CartePassage& carte) {
    QStringList r;
    const QString t = carte.passage()->text();
    for (const auto& [debut, fin] : carte.passage()->marques())
        r << t.mid(debut, fin - debut);
    return r;
}

}  // namespace

TEST(CartePassage, cequElleMontre) {
    struct Cas {
        const char* nom;
        QString snippet;
        std::optional<QString> source;
        bool passage;
        bool lien;
    };
    const Cas cas[] = {
        {"passage et source https", u"Les congés se posent."_qs, u"https://intranet.exemple.fr/conges"_qs, true, true},
        {"source http", u"x"_qs, u"http://intranet.exemple.fr/conges"_qs, true, true},
        {"passage vide, sans source", u""_qs, std::nullopt, false, false},
        {"source vide", u"x"_qs, u""_qs, true, false},
        {"source illisible", u"x"_qs, u"pas une adresse"_qs, true, false},
        {"source ftp", u"x"_qs, u"ftp://exemple.fr/a"_qs, true, false},
        {"source fichier", u"x"_qs, u"file:///etc/passwd"_qs, true, false},
    };
    Rendus::Feuille hote(Aspect::clair);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        CartePassage carte(trouve(c.snippet, std::nullopt, c.source), u"congés"_qs, {}, &hote);
        EXPECT_EQ(carte.passage() != nullptr, c.passage);
        EXPECT_EQ(carte.lien() != nullptr, c.lien);
    }
}

// La date du document : la face du texte, pas une chasse fixe ; ses chiffres ont tous la même chasse.
TEST(CartePassage, laDateDansLaFaceDuTexte) {
    Rendus::Feuille hote(Aspect::clair);
    CartePassage carte(trouve(u"x"_qs, u"2026-01-05"_qs, std::nullopt), QString(), {}, &hote);
    auto* date = carte.findChild<Texte*>(u"date"_qs);
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(QFontInfo(date->font()).fixedPitch()) << QFontInfo(date->font()).family().toStdString();
    const QFontMetricsF fm(date->font());
    for (const QChar c : u"123456789"_qs)
        EXPECT_EQ(fm.horizontalAdvance(c), fm.horizontalAdvance(u'0')) << QString(c).toStdString();
}

TEST(CartePassage, lesMotsMarquesEtLesGestes) {
    Plateforme::OuvreurDeLiensDouble navigateur;
    Plateforme::OuvreurDeLiens::installer(&navigateur);
    PolitiqueDeLiens politique;
    Rendus::Feuille hote(Aspect::clair);
    politique.poserSur(&hote);
    int ouvertures = 0;
    auto* carte = new CartePassage(
        trouve(u"L'ÉTÉ 2024, les congés d'été se posent en mai."_qs, u"2026-01-05"_qs,
               u"https://intranet.exemple.fr/conges"_qs),
        u"l'été 2024"_qs, [&] { ++ouvertures; }, &hote);
    EXPECT_EQ(marques(*carte), (QStringList{u"ÉTÉ"_qs, u"été"_qs, u"2024"_qs}));
    EXPECT_EQ(carte->bouton()->accessibleName(), u"Guide des congés"_qs);
    // Le haut ouvre au clic, à l'espace et à Entrée.
    carte->bouton()->click();
    Tests::touche(carte->bouton(), Qt::Key_Space, u" "_qs);
    Tests::touche(carte->bouton(), Qt::Key_Return);
    EXPECT_EQ(ouvertures, 3);
    // Le lien va à la politique, pas à l'action de la carte.
    carte->lien()->click();
    ASSERT_EQ(navigateur.ouvertes().size(), 1);
    EXPECT_EQ(navigateur.ouvertes().last(), QUrl(u"https://intranet.exemple.fr/conges"_qs));
    EXPECT_EQ(ouvertures, 3);
    // Une question sans terme de trois caractères : rien de marqué.
    CartePassage sansMarque(trouve(u"Le rapport de la réunion"_qs, std::nullopt, std::nullopt), u"le la de"_qs, {},
                            &hote);
    EXPECT_TRUE(sansMarque.passage()->marques().isEmpty());
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST(CartePassage, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(12);
        colonne->addWidget(new CartePassage(
            trouve(u"Les congés d'été se posent avant le 1er mai. Un congé posé en retard passe après ceux de "
                   u"l'équipe ; l'ÉTÉ 2024 a montré que les congés courts se posent plus tard."_qs,
                   u"2026-01-05"_qs, u"https://intranet.exemple.fr/conges"_qs),
            u"congés été"_qs, {}));
        colonne->addWidget(new CartePassage(trouve(u""_qs, std::nullopt, std::nullopt), u"congés"_qs, {}));
        colonne->addStretch(1);
        feuille.resize(420, colonne->totalHeightForWidth(420));
        Rendus::ecrire(&feuille, u"recherche-carte-passage-"_qs + Rendus::nomAspect(aspect));
    }
}
