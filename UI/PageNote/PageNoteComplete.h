#pragma once
// La page d'une note tout entière, en un seul endroit, pour la colonne des
// notes comme pour les fenêtres de note : `PageNote` et, à leurs places,
// l'en-tête (`TeteNote`, pastille du dossier, présences, sortie d'un
// partage), le bandeau du projet, la lecture, le menu « Plus d'actions » et
// l'impression (`ActionsDeNote`), la barre d'enregistrement et le témoin de
// la fenêtre. Les commandes de l'enregistreur viennent de l'hôte.

#include "Core/Modeles/Models/Boot.h"
#include "UI/PageNote/PageNote.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class ActionsDeNote;
class BarreEnregistrementNote;
class CommandesDEnregistrement;
class CoordinateurEditeurWeb;
class EnregistrementNote;
class Enregistreur;
class EnteteNoteModele;
class RenduDeNote;
class Session;
class SuiviCollab;
class TeteNote;
namespace BarreBasseNote {
class ModeleEnregistreur;
}
namespace Plateforme {
class VueWeb;
}

class PageNoteComplete final : public QWidget {
    Q_OBJECT
public:
    // Ce que le programme donne à chaque page de note.
    struct Services {
        // Le client de la session (lu à chaque page).
        std::function<API*()> api;
        // Le démarrage de la session (les modèles offerts à la synthèse).
        std::function<std::optional<Boot>()> boot;
        // La session de l'application (la bannière de la place "note") ; absente : pas de bannière.
        QPointer<Session> session;
        QUrl base;
        QString theme = QStringLiteral("quorel");
        Plateforme::PressePapiers* pressePapiers = nullptr;
        // Les commandes de l'enregistreur ; absentes : ni barre d'enregistrement ni enregistreurs de titre.
        CommandesDEnregistrement* commandes = nullptr;
        // L'enregistreur de l'application ; absent : celui de la couture (`Enregistreur::partage`).
        Enregistreur* enregistreur = nullptr;
        // Ouvre la fenêtre de note de cette clé.
        std::function<void(const QString& cle)> ouvrirFenetre;
        // Une fenêtre à part montre cette note ; absente : le registre des fenêtres.
        std::function<bool(const QString& noteId)> ouverteEnFenetre;
        // Ouvre un lien hors du programme.
        std::function<void(const QUrl&)> ouvrirLien;
        // Les panneaux de la barre changent sans animation.
        bool sansAnimation = false;
    };

    // `web` : la vue web de l'éditeur que l'hôte garde ; absente, la page en
    // prend une à la réserve des pages et la lui rend en partant.
    PageNoteComplete(PageNote::Parametres parametres, Services services, EditeurNoteWeb* web = nullptr,
                     QWidget* parent = nullptr);
    ~PageNoteComplete() override;

    PageNote* page() const { return page_; }
    TeteNote* tete() const { return tete_; }
    EnteteNoteModele* entete() const { return entete_; }
    SuiviCollab* suivi() const { return suivi_; }
    ActionsDeNote* actions() const { return actions_; }
    EnregistrementNote* enregistrement() const { return enregistrement_; }
    BarreEnregistrementNote* barreDEnregistrement() const { return barre_; }
    QWidget* lecture() const { return lecture_; }

    // La réunion rattachée par le choix des réunions, pour la note `id`.
    void reunionChoisie(const QString& id, const NoteDetail& note);
    // Une note rendue par une écriture de ses propriétés.
    void proprietesEcrites(const NoteDetail& note);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    // Le volet, la visionneuse des versions et la feuille du partage autour de la page.
    QWidget* attacherLesFeuilles();
    void brancherLEntete();
    void brancherLesActions();
    void brancherLEnregistrement();
    void majPresences();
    void suivrePanneau();

    Services services_;
    Plateforme::VueWeb* vuePrise_ = nullptr;
    CoordinateurEditeurWeb* coordinateur_ = nullptr;
    PageNote* page_ = nullptr;
    EnteteNoteModele* entete_ = nullptr;
    SuiviCollab* suivi_ = nullptr;
    TeteNote* tete_ = nullptr;
    std::unique_ptr<RenduDeNote> rendu_;
    ActionsDeNote* actions_ = nullptr;
    BarreBasseNote::ModeleEnregistreur* dock_ = nullptr;
    EnregistrementNote* enregistrement_ = nullptr;
    BarreEnregistrementNote* barre_ = nullptr;
    QPointer<QWidget> lecture_;
    bool synchronise_ = false;
};

// Branche la page complète dans les fenêtres de note (la fabrique de
// `FenetreNote`) et la mémoire des panneaux sur la déconnexion ; le
// programme l'appelle une fois au démarrage.
void installerLaPageDesFenetres(PageNoteComplete::Services services);
