// Le bandeau d'une note de réunion : une table des états servis et de ce
// qu'il montre, le bouton de relance, et ses rendus.

#include "UI/Editeur/BandeauReunion.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Checks the meeting banner in three steps: what BandeauReunion::presentation() answers for a
// state, a phase, an error and the possibility of a restart; then the button of a real banner;
// then pictures in both aspects. Each test gets its meeting from this helper, which leaves the
// error absent unless one is given.
MiseEnPageReunion reunion(QString etat, std::optional<QString> phase, std::optional<QString> erreur = {}) {
    MiseEnPageReunion r;
    r.etat = std::move(etat);
    r.phase = std::move(phase);
    r.erreur = std::move(erreur);
    return r;
}

using P = BandeauReunion::Presentation;

}  // namespace

TEST(BandeauReunion, ceQuIlMontreSelonLEtat) {
    const QString transcription = QStringLiteral("transcription");
    struct Cas {
        const char* nom;
        MiseEnPageReunion reunion;
        bool relancable;
        P attendu;
    };
    // The last expected value, the restart, is true in one row only: a failed transcription with
    // relancable set. A failed synthesis never gets it, even with relancable true. A served error
    // replaces the default sentence, and a failure without a phase is worded as one of the
    // synthesis. The state is matched exactly, so "En_cours" or "en cours" gives the default
    // presentation, like a finished meeting.
    const Cas cas[] = {
        {"transcription en attente",
         reunion(u"en_attente"_qs, transcription),
         false,
         {P::Genre::enCours, u"La parole est en cours de transcription…"_qs, false}},
        {"en cours, sans phase",
         reunion(u"en_cours"_qs, std::nullopt),
         true,
         {P::Genre::enCours, u"La synthèse se rédige… la transcription est déjà enregistrée."_qs, false}},
        {"échec avec message, relançable",
         reunion(u"echec"_qs, transcription, u"Son illisible."_qs),
         true,
         {P::Genre::echec, u"Son illisible."_qs, true}},
        {"échec de la transcription sans relance",
         reunion(u"echec"_qs, transcription),
         false,
         {P::Genre::echec, u"La transcription a échoué."_qs, false}},
        {"échec de la synthèse, jamais de relance",
         reunion(u"echec"_qs, u"synthese"_qs),
         true,
         {P::Genre::echec, u"La synthèse a échoué."_qs, false}},
        {"échec sans phase",
         reunion(u"echec"_qs, std::nullopt),
         true,
         {P::Genre::echec, u"La synthèse a échoué."_qs, false}},
        {"terminé", reunion(u"termine"_qs, transcription), true, {}},
        {"vide", reunion(QString(), std::nullopt), true, {}},
        {"casse différente", reunion(u"En_cours"_qs, std::nullopt), true, {}},
        {"espace au lieu du souligné", reunion(u"en cours"_qs, std::nullopt), true, {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(BandeauReunion::presentation(c.reunion, c.relancable), c.attendu) << c.nom;
}

TEST(BandeauReunion, leBoutonRelance) {
    int relances = 0;
    // The counter is captured by reference; declared before the banner, it outlives it.
    BandeauReunion bandeau(reunion(u"echec"_qs, u"transcription"_qs), [&] { ++relances; });
    auto boutons = bandeau.findChildren<QAbstractButton*>();
    // Stops here if the button is missing, since boutons[0] is read next.
    ASSERT_EQ(boutons.size(), 1);
    EXPECT_EQ(boutons[0]->text(), u"Relancer la transcription"_qs);
    boutons[0]->click();
    EXPECT_EQ(relances, 1);
    // Same failed state but an empty callback: with nothing to call, the banner offers no button.
    BandeauReunion sansRelance(reunion(u"echec"_qs, u"transcription"_qs), {});
    EXPECT_TRUE(sansRelance.findChildren<QAbstractButton*>().isEmpty());
}

TEST(BandeauReunion, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // A new host for each aspect, so no palette carries over; the banners are its children and
        // go with it.
        QWidget hote;
        Theme::imposerAspect(&hote, aspect);
        hote.setAutoFillBackground(true);
        QPalette pal = hote.palette();
        // Looked up after imposerAspect(), so the background follows the aspect of this pass.
        pal.setColor(QPalette::Window, Theme::couleur(&Palette::fond, &hote));
        hote.setPalette(pal);
        auto* pile = new QVBoxLayout(&hote);
        pile->setContentsMargins(16, 16, 16, 6);
        pile->addWidget(new BandeauReunion(reunion(u"en_cours"_qs, u"transcription"_qs), {}, &hote));
        // A callback that does nothing is enough for the button to be drawn in the picture.
        pile->addWidget(new BandeauReunion(
            reunion(u"echec"_qs, u"transcription"_qs), [] {}, &hote));
        hote.resize(460, 120);
        hote.show();
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString nom = aspect == Aspect::sombre ? QStringLiteral("bandeau-reunion-sombre.png")
                                                     : QStringLiteral("bandeau-reunion-clair.png");
        EXPECT_TRUE(hote.grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom)));
    }
}
