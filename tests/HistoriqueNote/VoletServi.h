#pragma once
// Le volet d'une note dans une vraie fenêtre, servi par la doublure : ses
// entrées (ouvert, onglet, note, modèle des commentaires, aller au bloc
// retenu) et l'écriture de ses rendus en clair et en sombre.

#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "Core/NotesCollab/Commentaires.h"
#include "UI/Composants/Liaison.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

namespace Tests {

// Fills its whole area with the background colour the theme gives for this very widget, so an
// aspect imposed on the window by ecrire also changes the backdrop of the image.
class Fond final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::couleur(&Palette::fond, this)); }
};

class VoletServi : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // Dates come from the fixture's clock, in UTC ISO form, so the events fall on the current
        // moment as the code under test sees it, not on a fixed day.
        const std::string aujourdhui = horloge.maintenant().toUTC().toString(Qt::ISODate).toStdString();
        serveur.deposer("/historique/n1", R"({"taille":4,"evenements":[
            {"id":"e1","phrase":"Zoé a modifié « Budget »","date":")" + aujourdhui + R"(","versionDu":")" + aujourdhui +
                                              R"(","compte":"3 modifications",
             "acteur":{"nom":"Zoé Martin","initiales":"ZM","couleur":2},
             "extraits":[{"etat":"retrait","texte":"Ancien total"},{"etat":"ajout","texte":"Total revu"},
                         {"etat":"modif","texte":"Titre"}],"enPlusPhrase":"et 2 autres changements"},
            {"id":"e2","phrase":"L'assistant a rédigé la synthèse","date":")" + aujourdhui + R"(",
             "acteur":{"nom":"Assistant","initiales":"AS","genre":"assistant","couleur":3}},
            {"id":"e3","phrase":"Note déplacée","date":")" + aujourdhui + R"(",
             "acteur":{"nom":"Système","genre":"systeme"}},
            {"id":"e4","phrase":"Léo a commenté","date":")" + aujourdhui + R"(",
             "acteur":{"nom":"Léo","initiales":"L","couleur":9}},
            {"id":"e5","phrase":"Ana a ouvert la note","date":")" + aujourdhui + R"(",
             "acteur":{"nom":"Ana","initiales":"","couleur":1}}]})");
        serveur.oublierRequetes();

        fenetre.resize(1000, 720);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        HistoriqueDeNote::Entrees e;
        e.activiteOuverte = &ouvert;
        e.versionsOuvertes = &versions;
        e.onglet = &onglet;
        e.noteId = [this] { return note; };
        e.jeton = [] { return std::nullopt; };
        e.avantRestaurer = []() -> QCoro::Task<bool> { co_return true; };
        e.api = [this] { return api1.get(); };
        e.commentaires = &commentaires;
        e.versionCommentaires = [this] { return marqueCommentaires; };
        e.allerAuBloc = [this](const QString& bloc) { blocsAtteints.append(bloc); };
        e.restauree = [](const NoteDetail&) {};
        // The layout hands the widget over to fenetre, its parent from then on; historique is a
        // plain pointer used for access and owns nothing.
        historique = new HistoriqueDeNote(new QWidget, e);
        l->addWidget(historique);
        fenetre.show();
        laisserPasser();
    }
    void TearDown() override {
        fenetre.hide();
        BancBail::TearDown();
    }

    // Null as long as the activity tab is not built, so test the result before using it, as montre
    // does. The trailing underscore sets it apart from the onglet binding.
    OngletActivite* onglet_() const { return historique->volet()->ongletActivite(); }
    // Ce que montre l'onglet de l'activité ("" tant qu'il n'est pas construit).
    QString montre() const { return onglet_() ? onglet_()->montre() : QString(); }
    // Imposes the aspect, lets events run for 80 ms, then saves the window: the name "volet" in
    // the dark aspect gives "volet-sombre.png". An existing image of that name is overwritten.
    void ecrire(const QString& nom, Aspect a) {
        Theme::imposerAspect(&fenetre, a);
        for (auto* w : fenetre.findChildren<QWidget*>())
            w->update();
        laisserPasser(80);
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString chemin = QStringLiteral(QUOREL_RENDUS) + u'/' + nom +
                               (a == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(fenetre.grab().save(chemin)) << chemin.toStdString();
    }

    Fond fenetre;
    HistoriqueDeNote* historique = nullptr;
    Liaison<bool> ouvert{false};
    Liaison<bool> versions{false};
    Liaison<OngletDuVolet> onglet{OngletDuVolet::commentaires};
    QString note = u"n1"_qs;
    CommentairesDeNoteModele commentaires;
    std::optional<QString> marqueCommentaires;
    // Les blocs que le volet a demandé d'atteindre, dans l'ordre.
    QStringList blocsAtteints;
};

}  // namespace Tests
