// La barre d'enregistrement d'une page de note sur la doublure de
// l'enregistreur : au repos avec une transcription servie en échec, puis en
// direct avec une alerte de la captation, le panneau de la transcription
// déplié ; les alertes du micro ; les panneaux qui se déplient et se
// replient en temps virtuel ; rendus en clair et en sombre.

#include "Core/Json/Json.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/Texte.h"
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"
#include "UI/FenetreNote/MarquesDuMicro.h"
#include "UI/Theme.h"
#include "tests/MenuNote/CommandesEnMemoire.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace BarreBasseNote;

namespace {

NoteDetail noteEnEchec() {
    NoteDetail n = noteDEssai("n1", "Point d'équipe");
    MiseEnPageNote l;
    MiseEnPageReunion r;
    r.etat = u"echec"_qs;
    r.phase = u"transcription"_qs;
    r.duree = 125;
    r.sessions = QList<SessionReunion>(1);
    l.reunion = r;
    n.layout = l;
    n.transcriptionRelancable = true;
    return n;
}

FonduDeVue* fonduDe(QWidget* vue) {
    return vue ? qobject_cast<FonduDeVue*>(vue->graphicsEffect()) : nullptr;
}
bool dans(QWidget* vue, QWidget* hote) {
    return vue && (vue == hote || hote->isAncestorOf(vue));
}
// La vue sous le centre d'un panneau, dans la feuille.
QWidget* sousLaVue(QWidget& feuille, QWidget* panneau) {
    return feuille.childAt(panneau->mapTo(&feuille, panneau->rect().center()));
}

class BarreTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        commandes.v.peutEnregistrer = true;
        page = std::make_unique<PageNoteModele>(noteEnEchec(), false, bail.get(), nullptr, api1.get());
        modele = std::make_unique<EnregistrementNote>(*page, bail.get(), enregistreur, commandes);
        dock.brancher(enregistreur);
    }
    void TearDown() override {
        modele.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    // La barre au bas d'une page de 720 points.
    void rendre(BarreEnregistrementNote& barre, const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(aspect);
            auto* pile = new QVBoxLayout(&feuille);
            pile->setContentsMargins(0, 16, 0, 16);
            barre.setParent(&feuille);
            pile->addWidget(&barre);
            Theme::imposerAspect(&feuille, aspect);
            feuille.resize(900, barre.sizeHint().height() + 32);
            Rendus::ecrire(&feuille, nom + u'-' + Rendus::nomAspect(aspect));
            pile->removeWidget(&barre);
            barre.setParent(nullptr);
        }
    }

    // La barre au bas d'une feuille de 900 × 720 montrée.
    BarreEnregistrementNote* poserAuBas(Rendus::Feuille& feuille, const BarreEnregistrementNote::Entrees& e) {
        auto* pile = new QVBoxLayout(&feuille);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->addStretch();
        auto* barre = new BarreEnregistrementNote(*modele, dock, e, &feuille);
        pile->addWidget(barre);
        feuille.resize(900, 720);
        feuille.show();
        return barre;
    }

    EnregistreurDouble enregistreur;
    CommandesEnMemoire commandes{enregistreur};
    ModeleEnregistreur dock;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnregistrementNote> modele;
};

}  // namespace

TEST_F(BarreTest, auReposPuisEnDirect) {
    BarreEnregistrementNote::Entrees e;
    e.api = api1.get();
    e.hauteurPage = [] { return 720.0; };
    BarreEnregistrementNote barre(*modele, dock, e);
    barre.resize(900, barre.sizeHint().height());

    // Au repos : reprendre, la transcription servie en échec et sa relance.
    auto* reprendre = qobject_cast<PastilleReprendre*>(barre.pastilleGauche());
    ASSERT_TRUE(reprendre);
    EXPECT_EQ(barre.textesDesEtats(), QStringList{u"La transcription a échoué."_qs});
    EXPECT_EQ(barre.mention(), EnregistrementNote::mentionIA);
    rendre(barre, u"barre-note-repos"_qs);

    // La reprise par la pastille démarre par la doublure (la rangée a pu être refaite
    // à l'arrivée des recettes).
    reprendre = qobject_cast<PastilleReprendre*>(barre.pastilleGauche());
    ASSERT_TRUE(reprendre);
    reprendre->reprise()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.noteId() == u"n1"_qs; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return qobject_cast<PastilleDirect*>(barre.pastilleGauche()); }));
    EXPECT_EQ(commandes.preparations, 1);
    EXPECT_TRUE(barre.textesDesEtats().isEmpty());
    EXPECT_TRUE(barre.mention().startsWith(u"Prévenez les participants"));

    // Une alerte de la captation, le panneau de la transcription déplié.
    ValeursDuDemarrage v = commandes.v;
    v.alertes = {Captation::AlerteCaptation::aucuneApplication(),
                 Captation::AlerteCaptation::microChange(u"Casque"_qs)};
    commandes.poser(v);
    ASSERT_EQ(barre.textesDesEtats().size(), 1);
    EXPECT_EQ(barre.textesDesEtats()[0], Captation::AlerteCaptation::microChange(u"Casque"_qs).texte());
    rendre(barre, u"barre-note-direct"_qs);

    modele->basculerTranscription();
    ASSERT_TRUE(barre.panneauTranscription());
    avancer(220);
    EXPECT_EQ(barre.panneauTranscription()->height(), int(EnregistrementNote::hauteurDesPanneaux(720)));
    EXPECT_FALSE(barre.rangee());
    rendre(barre, u"barre-note-transcription"_qs);
    // La recherche du panneau est le filtre de la page ; fermer le panneau la vide.
    ASSERT_TRUE(barre.panneauTranscription()->champ());
    barre.panneauTranscription()->champ()->setText(u"budget"_qs);
    EXPECT_EQ(modele->filtreTranscription(), u"budget");
    modele->fermerLePanneau();
    EXPECT_TRUE(barre.panneauTranscription()->champ()->text().isEmpty());
    EXPECT_TRUE(barre.rangee());
    avancer(160);
    EXPECT_EQ(barre.panneauTranscription()->height(), 0);

    // Sous cinq secondes, la confirmation ; Échap continue l'enregistrement.
    barre.show();
    enregistreur.jauge().definirDuree(4.9);
    modele->demanderArret();
    QDialog* confirmation = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                confirmation = d;
        return confirmation != nullptr;
    }));
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(confirmation, &echap);
    EXPECT_TRUE(Tests::attendreQue([&] { return !modele->confirmerArret(); }));
    laisserPasser(50);
    EXPECT_FALSE(enregistreur.depotEnCours());
    EXPECT_EQ(enregistreur.noteId(), u"n1"_qs);
}

namespace {

// Une alerte du micro montrée par la barre : son titre et son texte.
struct Alerte {
    QString titre;
    QString texte;
    bool operator==(const Alerte&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Alerte& a) {
    return os << a.titre.toStdString() << " / " << a.texte.toStdString();
}

std::optional<Alerte> alerteMicro(const BarreEnregistrementNote& barre) {
    const auto alertes = barre.colonneDesEtats()->findChildren<AlerteMicro*>();
    if (alertes.size() != 1)
        return std::nullopt;
    return Alerte{alertes[0]->titre()->text(), alertes[0]->texte()->text()};
}

}  // namespace

TEST_F(BarreTest, lesAlertesDuMicro) {
    const QString erreur = u"Quorel n'a pas accès au micro."_qs;
    struct Cas {
        const char* nom;
        std::function<void(ValeursDuDemarrage&)> poser;
        bool enregistre;  // la page enregistre sa note
        std::optional<Alerte> attendue;
    };
    const std::vector<Cas> cas = {
        {"sans-micro",
         [](ValeursDuDemarrage& v) {
             v.micDisponible = false;
             v.microSeulAuProchain = true;
         },
         false, Alerte{u"Aucun micro détecté"_qs, u"Branchez un micro ou un casque. La détection reprend seule."_qs}},
        // Sans micro mais avec le son des autres au prochain démarrage : rien à dire du micro.
        {"sans-micro-avec-le-son",
         [](ValeursDuDemarrage& v) {
             v.micDisponible = false;
             v.microSeulAuProchain = false;
         },
         false, std::nullopt},
        {"sans-transcription",
         [](ValeursDuDemarrage& v) {
             v.peutEnregistrer = false;
             v.nuageAutorise = false;
         },
         false,
         Alerte{u"Transcription indisponible"_qs,
                u"Cet ordinateur ne sait pas transcrire seul, et votre organisation n'a pas autorisé la "
                u"transcription sur nos serveurs. Demandez-la à un administrateur."_qs}},
        {"demarrage-refuse", [&](ValeursDuDemarrage& v) { v.erreur = erreur; }, false,
         Alerte{u"L'enregistrement n'a pas pu démarrer"_qs, erreur}},
        {"probleme", [&](ValeursDuDemarrage& v) { v.erreur = erreur; }, true,
         Alerte{u"L'enregistrement a un problème"_qs, erreur}},
        // Une alerte de la captation passe avant le problème : c'est sa ligne, pas l'alerte du micro.
        {"captation",
         [&](ValeursDuDemarrage& v) {
             v.erreur = erreur;
             v.alertes = {Captation::AlerteCaptation::microChange(u"Casque"_qs)};
         },
         true, std::nullopt},
        // Le modèle à télécharger : le rouet et sa ligne.
        {"modele", [](ValeursDuDemarrage& v) { v.modeleAPreparer = true; }, false, std::nullopt},
    };
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.enregistre)
            enregistreur.commencer(u"n1"_qs, u"Point d'équipe"_qs);
        page->definirAlerteOuverte(!c.enregistre);
        ValeursDuDemarrage v;
        v.peutEnregistrer = true;
        c.poser(v);
        commandes.poser(v);
        BarreEnregistrementNote barre(*modele, dock, e);
        barre.resize(900, barre.sizeHint().height());
        EXPECT_EQ(alerteMicro(barre), c.attendue);
        if (c.attendue) {
            // Une seule entrée dans la colonne, en tête : l'alerte.
            EXPECT_EQ(barre.textesDesEtats().value(0), c.attendue->titre + u'\n' + c.attendue->texte);
            rendre(barre, u"barre-note-alerte-"_qs + QString::fromUtf8(c.nom));
        }
        // L'alerte suit l'enregistreur : remédiée, elle s'en va.
        commandes.poser(ValeursDuDemarrage{.peutEnregistrer = true});
        EXPECT_FALSE(alerteMicro(barre));
        if (c.enregistre) {
            enregistreur.mettreEnPause(false);
            QCoro::Task<> fin = enregistreur.deposerAvantDeQuitter();
            enregistreur.terminerDepot(true);
            Tests::attendre(std::move(fin));
        }
    }
}

// Un enregistrement arrêté avant sa fin par le disque plein : la note le
// garde, dans la fenêtre de la note comme dans la principale (deux pages de la
// même note), longtemps après le message passager, jusqu'à « Masquer » dans
// l'une d'elles ; une autre note n'en montre rien.
TEST_F(BarreTest, unArretAvantLaFinResteJusquALEcarter) {
    const QString texte =
        u"L'enregistrement s'est arrêté à 10:32, avant la fin : le disque est plein. Ce qui a été enregistré "
        u"jusque-là a été gardé."_qs;
    PageNoteModele principale(noteEnEchec(), false, bail.get(), nullptr, api1.get());
    EnregistrementNote dansLaPrincipale(principale, bail.get(), enregistreur, commandes);
    PageNoteModele autre(noteDEssai("n2", "Autre"), false, bail.get(), nullptr, api1.get());
    EnregistrementNote dansLAutre(autre, bail.get(), enregistreur, commandes);
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    BarreEnregistrementNote fenetre(*modele, dock, e);
    BarreEnregistrementNote laPrincipale(dansLaPrincipale, dock, e);
    BarreEnregistrementNote lAutre(dansLAutre, dock, e);
    // Rien d'ouvert par la page : la note garde la marque d'elle-même.
    page->definirAlerteOuverte(false);
    principale.definirAlerteOuverte(false);
    ValeursDuDemarrage v;
    v.peutEnregistrer = true;
    v.erreur = u"L'enregistrement s'est arrêté : le disque est plein. Ce qui a été enregistré jusque-là est gardé et "
               u"déposé dans la note."_qs;
    v.interruption = ValeursDuDemarrage::Interruption{u"n1"_qs, texte};
    commandes.poser(v);
    avancer(15000);
    const auto marque = [](BarreEnregistrementNote& barre) {
        return barre.colonneDesEtats()->findChild<BarreBasseNote::LigneEtatDock*>(u"interruption"_qs);
    };
    for (auto* barre : {&fenetre, &laPrincipale}) {
        // La marque d'abord ; l'échec de la transcription de la note d'essai suit.
        EXPECT_EQ(barre->textesDesEtats().value(0), texte);
        auto* ligne = marque(*barre);
        ASSERT_TRUE(ligne);
        ASSERT_TRUE(ligne->bouton());
        EXPECT_EQ(ligne->bouton()->text(), u"Masquer"_qs);
    }
    EXPECT_TRUE(modele->alerteVisible());
    EXPECT_FALSE(marque(lAutre));
    EXPECT_TRUE(lAutre.textesDesEtats().isEmpty());
    rendre(fenetre, u"barre-note-arret-avant-la-fin"_qs);

    // « Masquer » dans la principale l'écarte aussi de la fenêtre de la note.
    ASSERT_TRUE(marque(laPrincipale));
    marque(laPrincipale)->bouton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(commandes.v.interruption);
    EXPECT_FALSE(marque(fenetre));
    EXPECT_FALSE(marque(laPrincipale));
    EXPECT_FALSE(fenetre.textesDesEtats().contains(texte));
    EXPECT_FALSE(laPrincipale.textesDesEtats().contains(texte));
}

TEST_F(BarreTest, lesPanneauxSuiventLaCourbeSurLHorloge) {
    // La courbe (0,2 ; 0,8 ; 0,2 ; 1,0) : vite au départ, lente à l'arrivée.
    EXPECT_EQ(EnregistrementNote::courbeDesPanneaux(0), 0);
    EXPECT_NEAR(EnregistrementNote::courbeDesPanneaux(0.5), 0.946, 0.01);
    EXPECT_NEAR(EnregistrementNote::courbeDesPanneaux(0.25), 0.767, 0.01);
    EXPECT_EQ(EnregistrementNote::courbeDesPanneaux(1), 1);
    using P = EnregistrementNote::Panneau;
    EXPECT_EQ(EnregistrementNote::dureeDuPanneau(P::transcription, false), 220);
    EXPECT_EQ(EnregistrementNote::dureeDuPanneau(P::assistant, false), 220);
    EXPECT_EQ(EnregistrementNote::dureeDuPanneau(std::nullopt, false), 160);
    EXPECT_EQ(EnregistrementNote::dureeDuPanneau(P::assistant, true), 0);

    enregistreur.commencer(u"n1"_qs, u"Point d'équipe"_qs);
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    e.assistant = [](QWidget* parent) {
        auto* w = new QWidget(parent);
        w->setObjectName(u"assistantDEssai"_qs);
        return w;
    };
    const int plein = int(EnregistrementNote::hauteurDesPanneaux(720));
    BarreEnregistrementNote barre(*modele, dock, e);
    const auto transcription = [&] { return barre.panneauTranscription()->height(); };
    const auto assistant = [&] { return barre.panneauAssistant() ? barre.panneauAssistant()->height() : -1; };

    // L'ouverture : 220 ms, à 95 % du chemin à mi-course.
    modele->basculerTranscription();
    ASSERT_TRUE(barre.panneauTranscription());
    EXPECT_EQ(transcription(), 0);
    EXPECT_TRUE(barre.panneauxEnMouvement());
    avancer(110);
    EXPECT_GT(transcription(), plein * 9 / 10);
    EXPECT_LT(transcription(), plein);
    avancer(109);
    EXPECT_TRUE(barre.panneauxEnMouvement());
    avancer(1);
    EXPECT_EQ(transcription(), plein);
    EXPECT_FALSE(barre.panneauxEnMouvement());
    EXPECT_FALSE(barre.rangee());

    // Le passage à l'assistant : 220 ms, l'un se replie pendant que l'autre se déplie.
    // L'assistant a toute sa hauteur dès qu'il paraît.
    modele->ouvrirAssistant(std::nullopt);
    ASSERT_TRUE(barre.panneauAssistant());
    EXPECT_EQ(assistant(), plein);
    EXPECT_EQ(transcription(), plein);
    avancer(110);
    EXPECT_EQ(assistant(), plein);
    EXPECT_LT(transcription(), plein / 10);
    EXPECT_GT(transcription(), 0);
    avancer(110);
    EXPECT_EQ(assistant(), plein);
    EXPECT_EQ(transcription(), 0);
    EXPECT_TRUE(barre.panneauTranscription()->isHidden());
    EXPECT_FALSE(barre.panneauxEnMouvement());

    // La fermeture : 160 ms ; l'assistant reste à pleine hauteur le temps de s'effacer, la rangée revient.
    modele->fermerLePanneau();
    EXPECT_TRUE(barre.rangee());
    avancer(80);
    ASSERT_TRUE(barre.panneauAssistant());
    EXPECT_EQ(assistant(), plein);
    avancer(79);
    EXPECT_TRUE(barre.panneauAssistant());
    avancer(1);
    EXPECT_FALSE(barre.panneauAssistant());
    EXPECT_FALSE(barre.panneauxEnMouvement());

    // Sans animation, puis avec le mouvement réduit : chaque changement est immédiat.
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "sans animation");
        BarreEnregistrementNote::Entrees f = e;
        f.sansAnimation = !reduit;
        Theme::definirMouvementReduit(reduit);
        BarreEnregistrementNote immediate(*modele, dock, f);
        modele->basculerTranscription();
        EXPECT_EQ(immediate.panneauTranscription()->height(), plein);
        modele->ouvrirAssistant(std::nullopt);
        ASSERT_TRUE(immediate.panneauAssistant());
        EXPECT_EQ(immediate.panneauAssistant()->height(), plein);
        EXPECT_EQ(immediate.panneauTranscription()->height(), 0);
        modele->fermerLePanneau();
        EXPECT_FALSE(immediate.panneauAssistant());
        EXPECT_FALSE(immediate.panneauxEnMouvement());
        Theme::definirMouvementReduit(false);
        avancer(220);
    }
}

// L'assistant vient en fondu en montant depuis le bas, et part en fondu en laissant
// passer les clics ; la rangée du dock part en une image qui s'efface à sa place, sans
// clic, puis revient en fondu ; d'un coup sous le mouvement réduit ou sans animation.
TEST_F(BarreTest, lAssistantEtLaRangeeViennentEtPartentEnFondu) {
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    e.assistant = [](QWidget* parent) {
        auto* w = new CarteDePanneau(parent);
        w->setObjectName(u"assistantDEssai"_qs);
        auto* pile = new QVBoxLayout(w);
        pile->addStretch();
        auto* champ = new QLineEdit(w);
        champ->setObjectName(u"champDEssai"_qs);
        pile->addWidget(champ);
        return w;
    };

    Rendus::Feuille feuille(Aspect::clair);
    auto* barre = poserAuBas(feuille, e);
    BancBail::laisserPasser();
    const auto rendreAMiChemin = [&](const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&feuille, aspect);
            Rendus::ecrire(&feuille, nom + u'-' + Rendus::nomAspect(aspect));
        }
        Theme::imposerAspect(&feuille, Aspect::clair);
    };
    ASSERT_TRUE(barre->rangee());
    EXPECT_EQ(barre->opaciteRangee(), 1);

    // L'ouverture (220 ms) : la rangée n'est plus qu'une image qui s'efface, sans clic.
    modele->ouvrirAssistant(std::nullopt);
    QPointer<QWidget> assistant = barre->panneauAssistant();
    ASSERT_TRUE(assistant);
    EXPECT_EQ(barre->opaciteAssistant(), 0);
    EXPECT_FALSE(barre->rangee());
    QPointer<QWidget> image = barre->rangeeQuiPart();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(image->focusPolicy(), Qt::NoFocus);
    const int basDeLImage = barre->height() - image->geometry().bottom();
    avancer(110);
    QApplication::processEvents();
    ASSERT_TRUE(image);
    EXPECT_EQ(barre->height() - image->geometry().bottom(), basDeLImage) << "l'image reste à sa place au bas";
    EXPECT_GT(barre->opaciteRangee(), 0);
    EXPECT_LT(barre->opaciteRangee(), 1);
    ASSERT_TRUE(fonduDe(assistant));
    EXPECT_GT(barre->opaciteAssistant(), 0.5);
    EXPECT_LT(barre->opaciteAssistant(), 1);
    EXPECT_GT(fonduDe(assistant)->decalage(), 0) << "l'assistant monte depuis le bas";
    // Venant, il prend les clics et le clavier.
    EXPECT_TRUE(dans(sousLaVue(feuille, assistant), assistant));
    auto* champ = assistant->findChild<QLineEdit*>(u"champDEssai"_qs);
    ASSERT_TRUE(champ);
    EXPECT_TRUE(champ->isVisible());
    EXPECT_NE(champ->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(barre->ombres()->cartes().contains(
        carteDuPanneau(assistant).translated(assistant->mapTo(barre, QPointF(0, 0)))))
        << "l'ombre suit l'image pendant le fondu";
    rendreAMiChemin(u"barre-note-assistant-vient"_qs);
    avancer(110);
    QApplication::processEvents();
    ASSERT_EQ(barre->panneauAssistant(), assistant.data());
    EXPECT_EQ(barre->opaciteAssistant(), 1);
    EXPECT_FALSE(assistant->graphicsEffect()) << "pleinement montré, sans effet";
    EXPECT_FALSE(image) << "l'image de la rangée est partie";
    EXPECT_FALSE(barre->rangeeQuiPart());
    EXPECT_EQ(barre->ombres()->cartes().size(), 1);

    // La fermeture (160 ms) : l'assistant s'efface sur place et laisse passer les clics,
    // la rangée revient en fondu.
    modele->fermerLePanneau();
    ASSERT_TRUE(barre->rangee());
    EXPECT_EQ(barre->opaciteRangee(), 0);
    avancer(80);
    QApplication::processEvents();
    ASSERT_TRUE(assistant);
    ASSERT_TRUE(fonduDe(assistant));
    EXPECT_EQ(fonduDe(assistant)->decalage(), 0) << "en partant, il ne glisse pas";
    EXPECT_GT(barre->opaciteAssistant(), 0);
    EXPECT_LT(barre->opaciteAssistant(), 1);
    EXPECT_GT(barre->opaciteRangee(), 0);
    EXPECT_LT(barre->opaciteRangee(), 1);
    EXPECT_FALSE(dans(sousLaVue(feuille, assistant), assistant)) << "les clics passent au travers";
    rendreAMiChemin(u"barre-note-assistant-part"_qs);
    avancer(80);
    QApplication::processEvents();
    EXPECT_FALSE(assistant);
    ASSERT_TRUE(barre->rangee());
    EXPECT_EQ(barre->opaciteRangee(), 1);
    EXPECT_FALSE(barre->rangee()->graphicsEffect());

    // Sans animation, puis avec le mouvement réduit : d'un coup, sans image ni effet.
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "sans animation");
        BarreEnregistrementNote::Entrees f = e;
        f.sansAnimation = !reduit;
        Theme::definirMouvementReduit(reduit);
        Rendus::Feuille autre(Aspect::clair);
        auto* pileAutre = new QVBoxLayout(&autre);
        pileAutre->addStretch();
        auto* immediate = new BarreEnregistrementNote(*modele, dock, f, &autre);
        pileAutre->addWidget(immediate);
        autre.resize(900, 720);
        autre.show();
        QApplication::processEvents();
        modele->ouvrirAssistant(std::nullopt);
        ASSERT_TRUE(immediate->panneauAssistant());
        EXPECT_EQ(immediate->opaciteAssistant(), 1);
        EXPECT_FALSE(immediate->panneauAssistant()->graphicsEffect());
        EXPECT_FALSE(immediate->rangee());
        EXPECT_FALSE(immediate->rangeeQuiPart());
        QApplication::processEvents();
        EXPECT_TRUE(dans(sousLaVue(autre, immediate->panneauAssistant()), immediate->panneauAssistant()));
        modele->fermerLePanneau();
        EXPECT_FALSE(immediate->panneauAssistant());
        ASSERT_TRUE(immediate->rangee());
        EXPECT_EQ(immediate->opaciteRangee(), 1);
        EXPECT_FALSE(immediate->rangee()->graphicsEffect());
        Theme::definirMouvementReduit(false);
        delete immediate;
        avancer(220);
    }
    delete barre;
}

// La transcription vient en fondu en se dépliant ; dès qu'elle se replie, elle est
// cachée (ni image, ni clic, ni lecteur d'écran), rend le focus à la page et ne
// garde que sa place qui se resserre ; d'un coup sous le mouvement réduit ou sans animation.
TEST_F(BarreTest, laTranscriptionVientEnFonduEtPartCacheeDUnCoup) {
    enregistreur.commencer(u"n1"_qs, u"Point d'équipe"_qs);
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    e.assistant = [](QWidget* parent) { return new QWidget(parent); };
    const int plein = int(EnregistrementNote::hauteurDesPanneaux(720));
    const auto cacheeAuLecteur = [](QWidget* vue) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(vue);
        return i && i->state().invisible;
    };

    // La feuille tient lieu de page : elle prend le focus au clic.
    Rendus::Feuille feuille(Aspect::clair);
    feuille.setFocusPolicy(Qt::ClickFocus);
    auto* barre = poserAuBas(feuille, e);
    feuille.activateWindow();
    BancBail::laisserPasser();

    // Le dépliage (220 ms) : elle vient en fondu sur place et prend déjà les clics.
    modele->basculerTranscription();
    QPointer<PanneauTranscriptionDeBarre> panneau = barre->panneauTranscription();
    ASSERT_TRUE(panneau);
    EXPECT_EQ(barre->opaciteTranscription(), 0);
    avancer(110);
    QApplication::processEvents();
    EXPECT_TRUE(panneau->isVisible());
    ASSERT_TRUE(fonduDe(panneau));
    EXPECT_EQ(fonduDe(panneau)->decalage(), 0);
    EXPECT_GT(barre->opaciteTranscription(), 0.5);
    EXPECT_LT(barre->opaciteTranscription(), 1);
    EXPECT_TRUE(dans(sousLaVue(feuille, panneau), panneau));
    avancer(110);
    QApplication::processEvents();
    EXPECT_EQ(barre->opaciteTranscription(), 1);
    EXPECT_FALSE(panneau->graphicsEffect()) << "pleinement montrée, sans effet";
    EXPECT_FALSE(cacheeAuLecteur(panneau));

    // Le focus dans le panneau, puis chaque façon d'en sortir : fermée, ou pour l'assistant.
    for (const bool versLAssistant : {false, true}) {
        SCOPED_TRACE(versLAssistant ? "vers l'assistant" : "fermée");
        if (!versLAssistant) {
            ASSERT_EQ(barre->opaciteTranscription(), 1);
        } else {
            modele->basculerTranscription();
            avancer(220);
            ASSERT_EQ(panneau->height(), plein);
        }
        QAbstractButton* bouton = nullptr;
        for (QAbstractButton* b : panneau->findChildren<QAbstractButton*>())
            if (b->isVisible() && !bouton)
                bouton = b;
        ASSERT_TRUE(bouton);
        bouton->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(feuille.focusWidget(), bouton);

        if (versLAssistant)
            modele->ouvrirAssistant(std::nullopt);
        else
            modele->fermerLePanneau();
        // Aussitôt : cachée, sans clic ni focus, sa place encore entière.
        QApplication::processEvents();
        ASSERT_EQ(barre->panneauTranscription(), panneau.data());
        EXPECT_TRUE(panneau->isHidden());
        EXPECT_EQ(barre->opaciteTranscription(), 0);
        EXPECT_TRUE(cacheeAuLecteur(panneau));
        EXPECT_EQ(feuille.focusWidget(), &feuille) << "le focus revient à la page";
        EXPECT_EQ(panneau->height(), plein);
        const int mi = versLAssistant ? 110 : 80;
        avancer(mi);
        QApplication::processEvents();
        EXPECT_TRUE(panneau->isHidden());
        EXPECT_GT(panneau->height(), 0) << "sa place se resserre";
        EXPECT_LT(panneau->height(), plein);
        EXPECT_FALSE(dans(sousLaVue(feuille, panneau), panneau));
        EXPECT_FALSE(barre->ombres()->cartes().contains(
            carteDuPanneau(panneau).translated(panneau->mapTo(barre, QPointF(0, 0)))));
        avancer(mi);
        QApplication::processEvents();
        EXPECT_EQ(panneau->height(), 0);
        EXPECT_TRUE(panneau->isHidden());
        EXPECT_FALSE(barre->panneauxEnMouvement());
        if (versLAssistant) {
            modele->fermerLePanneau();
            avancer(160);
        }
    }

    // Sans animation, puis avec le mouvement réduit : d'un coup, sans effet.
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "sans animation");
        BarreEnregistrementNote::Entrees f = e;
        f.sansAnimation = !reduit;
        Theme::definirMouvementReduit(reduit);
        BarreEnregistrementNote immediate(*modele, dock, f);
        modele->basculerTranscription();
        ASSERT_TRUE(immediate.panneauTranscription());
        EXPECT_EQ(immediate.panneauTranscription()->height(), plein);
        EXPECT_FALSE(immediate.panneauTranscription()->isHidden());
        EXPECT_EQ(immediate.opaciteTranscription(), 1);
        EXPECT_FALSE(immediate.panneauTranscription()->graphicsEffect());
        modele->fermerLePanneau();
        EXPECT_EQ(immediate.panneauTranscription()->height(), 0);
        EXPECT_TRUE(immediate.panneauTranscription()->isHidden());
        EXPECT_EQ(immediate.opaciteTranscription(), 0);
        Theme::definirMouvementReduit(false);
        avancer(220);
    }
    delete barre;
}

// La carte d'alerte ouverte par un démarrage refusé, ou par un démarrage qui
// échoue : la colonne des états glisse en 0,3 s vers sa nouvelle hauteur ; d'un
// coup sous le mouvement réduit.
TEST_F(BarreTest, laCarteDAlerteGlisseAuDemarrage) {
    BarreEnregistrementNote::Entrees e;
    e.hauteurPage = [] { return 720.0; };
    ValeursDuDemarrage refus;
    refus.peutEnregistrer = false;
    refus.nuageAutorise = false;
    ValeursDuDemarrage permis;
    permis.peutEnregistrer = true;
    const QString raison = u"Transcription indisponible"_qs;
    const auto montre = [&](const BarreEnregistrementNote& b) {
        const QStringList t = b.textesDesEtats();
        return !t.isEmpty() && t[0].startsWith(raison);
    };

    Theme::definirMouvementReduit(true);
    commandes.poser(refus);
    {
        BarreEnregistrementNote immediate(*modele, dock, e);
        Tests::attendre(modele->demarrerDepuisLeBouton());
        EXPECT_TRUE(montre(immediate));
        EXPECT_FALSE(immediate.etatsEnMouvement());
        EXPECT_EQ(immediate.colonneDesEtats()->maximumHeight(), QWIDGETSIZE_MAX);
    }
    Theme::definirMouvementReduit(false);
    page->definirAlerteOuverte(false);
    commandes.poser(refus);

    BarreEnregistrementNote barre(*modele, dock, e);
    QWidget* etats = barre.colonneDesEtats();
    // Au repos : la ligne de la transcription en échec, seule.
    ASSERT_EQ(barre.textesDesEtats().size(), 1);
    const int repos = etats->sizeHint().height();
    Tests::attendre(modele->demarrerDepuisLeBouton());
    EXPECT_TRUE(montre(barre));
    const int ouverte = etats->sizeHint().height();
    ASSERT_GT(ouverte, repos);
    EXPECT_TRUE(barre.etatsEnMouvement());
    EXPECT_EQ(etats->maximumHeight(), repos);
    avancer(150);
    EXPECT_GT(etats->maximumHeight(), repos);
    EXPECT_LT(etats->maximumHeight(), ouverte);
    avancer(170);  // le dernier pas de 16 ms passe la fin
    EXPECT_FALSE(barre.etatsEnMouvement());
    EXPECT_EQ(etats->maximumHeight(), QWIDGETSIZE_MAX);

    // Un démarrage qui échoue, la carte repliée : sa raison vient de même.
    page->definirAlerteOuverte(false);
    commandes.poser(permis);
    commandes.reussit = false;
    ASSERT_EQ(barre.textesDesEtats().size(), 1);
    Tests::attendre(modele->demarrerDepuisLeBouton());
    ASSERT_FALSE(enregistreur.noteId());
    ASSERT_EQ(barre.textesDesEtats().size(), 2);
    EXPECT_TRUE(barre.textesDesEtats()[0].startsWith(u"L'enregistrement n'a pas pu démarrer"_qs));
    EXPECT_TRUE(barre.etatsEnMouvement());
    EXPECT_EQ(etats->maximumHeight(), repos);
    avancer(320);
    EXPECT_FALSE(barre.etatsEnMouvement());
    EXPECT_EQ(etats->maximumHeight(), QWIDGETSIZE_MAX);
}

// Une réunion reprise : le dock et le pied de la transcription comptent les
// séances d'avant ; après l'arrêt, le pied resté ouvert suit la séance
// déposée puis le compte du service, sans que le panneau se refasse.
TEST_F(BarreTest, lePiedSuitLaDureeDesSeancesDeposees) {
    // Une réunion de 125 s, sa transcription faite.
    NoteDetail n = noteEnEchec();
    n.layout->reunion->etat = u"termine"_qs;
    n.transcriptionRelancable = false;
    n.annexes = QList<NoteAnnexe>{{u"transcription"_qs, 120}};
    page->adopterPour(u"n1"_qs, n);
    BarreEnregistrementNote::Entrees e;
    e.api = api1.get();
    e.hauteurPage = [] { return 720.0; };
    BarreEnregistrementNote barre(*modele, dock, e);
    barre.resize(900, barre.sizeHint().height());
    enregistreur.commencer(u"n1"_qs, u"Point d'équipe"_qs);
    enregistreur.jauge().definirDuree(10.4);
    ASSERT_TRUE(Tests::attendreQue([&] { return qobject_cast<PastilleDirect*>(barre.pastilleGauche()); }));
    EXPECT_EQ(qobject_cast<PastilleDirect*>(barre.pastilleGauche())->texteDuMinuteur(), u"02:15"_qs);
    EXPECT_EQ(enregistreur.dureeDeLaReunion(), 125 + 10.4);
    modele->basculerTranscription();
    ASSERT_TRUE(barre.panneauTranscription() && barre.panneauTranscription()->pied());
    EXPECT_EQ(barre.panneauTranscription()->pied()->texteDuTemps(), u"02:15"_qs);

    // L'arrêt : la séance déposée compte aussitôt, le service encore à une séance.
    // Le dépôt fini, la page se relit : la doublure sert la même note, qu'on
    // attend (sa version la dit), pour que cette relecture ne passe pas après la suivante.
    const std::string servie =
        R"({"id":"n1","title":"Point d'équipe","text":"","type":"note","updatedAt":"","version":"relue",)"
        R"("transcriptionRelancable":false,"layout":)" +
        Json::encoder(*n.layout).toStdString() + R"(,"annexes":)" + Json::encoder(*n.annexes).toStdString() + "}";
    const auto relue = Json::decoder<NoteDetail>(QByteArray::fromStdString(servie));
    ASSERT_TRUE(relue.layout == n.layout && relue.annexes == n.annexes && relue.version == u"relue"_qs);
    serveur.scripter("GET", "/api/assistant/notes/n1", {200, servie});
    modele->demanderArret();
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.depotEnCours(); }));
    enregistreur.terminerDepot(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return !enregistreur.noteId(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return page->detail().version == relue.version; }));
    EXPECT_EQ(modele->entreeDuDock().dureeServeur, 125 + 10.4);
    auto* panneau = barre.panneauTranscription();
    ASSERT_TRUE(panneau && panneau->pied());
    EXPECT_EQ(panneau->pied()->texteDuTemps(), u"02:15"_qs);
    // La page relue, le service l'a comptée, à sa mesure : le même pied la montre.
    n.layout->reunion->duree = 200;
    n.layout->reunion->sessions = QList<SessionReunion>(2);
    page->adopterPour(u"n1"_qs, n);
    QApplication::processEvents();
    ASSERT_EQ(barre.panneauTranscription(), panneau);
    EXPECT_EQ(panneau->pied()->texteDuTemps(), u"03:20"_qs);
}
