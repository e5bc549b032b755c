#pragma once
// Le contenu d'une fenêtre de note, sans écran. La fenêtre a une clé : l'id
// d'une note, ou "nouvelle-reunion:" suivi d'un UUID pour une note de réunion
// qu'elle crée elle-même (la clé devient alors l'id de la note créée). Elle
// attend une session prête, crée ou lit la note, dit à la page ce qu'elle doit
// faire à l'ouverture, demande à se fermer quand la note échappe à
// l'utilisateur, et, quand elle a créé une note restée vide, la supprime une
// fois fermée. Un enregistrement demandé qui ne pourrait pas démarrer ne crée
// aucune note.

#include "Core/Agenda/Agenda.h"
#include "Core/Annulation.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Session/Session.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

// Ce que la fenêtre donne à la page qu'elle accueille (toujours en fenêtre,
// sans chemins de dossiers, sans rechargement, jamais masquée).
struct PageEnFenetre {
    NoteDetail note;
    bool carteAuDebut = false;
    bool demarrerDEmblee = false;
    bool focaliserTitre = false;
    bool curseurALOuverture = true;
};

class FenetreNoteModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString prefixeReunion = QStringLiteral("nouvelle-reunion:");
    static inline const QString texteEchec = QStringLiteral("La note n'a pas pu être ouverte.");
    static inline const QString texteAttente = QStringLiteral("La note s'ouvrira dès que la session sera prête.");
    static inline const QString titreRefus = QStringLiteral("L'enregistrement n'a pas pu démarrer");

    // La réunion et la demande de démarrage notées pour une clé de réunion.
    struct ReunionDeLaCle {
        std::optional<Agenda::Reunion> reunion;
        bool demarrer = false;
    };
    struct Services {
        QPointer<API> api;
        // Retire ce qui est noté pour cette clé (une seule ouverture s'en sert).
        std::function<ReunionDeLaCle(const QString& cle)> consommer;
        // La réunion en cours maintenant, s'il y en a une.
        std::function<QCoro::Task<std::optional<Agenda::Reunion>>()> reunionEnCours;
        // La note dans laquelle l'enregistreur enregistre.
        std::function<std::optional<QString>()> noteEnregistree;
        // Ce qui empêcherait l'enregistrement de démarrer (le disque du son
        // plein…) : son texte ; aucun quand rien ne l'empêche.
        std::function<QCoro::Task<std::optional<QString>>()> empechement;
    };
    // Ce que la fenêtre montre.
    enum class Vue { page, echec, rouet, attente };

    FenetreNoteModele(QString cle, Services services, QObject* parent = nullptr);

    static bool estCleDeReunion(const QString& cle) { return cle.startsWith(prefixeReunion); }

    const QString& cle() const { return cle_; }
    const std::optional<NoteDetail>& note() const { return note_; }
    bool echec() const { return echec_; }
    // L'enregistrement demandé ne pouvait pas démarrer : aucune note n'a été
    // créée, la fenêtre dit pourquoi ; « Réessayer » redemande la même chose.
    const std::optional<QString>& refusDuDemarrage() const { return refus_; }
    bool creeeIci() const { return creeeIci_; }
    bool ouverteParUnGeste() const { return ouverteParUnGeste_; }
    const QString& titreInitial() const { return titreInitial_; }
    bool demarrerALOuverture() const { return demarrerALOuverture_; }
    const std::optional<QString>& espaceDeLaNote() const { return espaceDeLaNote_; }
    Vue vue() const;
    // Les réglages de la page ; seulement quand une note est chargée.
    PageEnFenetre page() const;

    // L'état de la session et l'organisation du démarrage, à l'apparition de
    // la fenêtre puis à chaque changement. Une session prête lance l'ouverture
    // au tour suivant ; la clé réécrite la relance (et elle ne fait rien).
    void suivreSession(Session::Etat::Genre etat, std::optional<QString> organisation);
    // Ouvre la note de la clé ; lancée par l'ouverture et par « Réessayer ».
    QCoro::Task<> charger();
    // La fenêtre principale est priée d'ouvrir cette note.
    void noteDemandeeDansLaPrincipale(const QString& id);
    // L'enregistreur a changé : une note qu'il a enregistrée pendant la vie de
    // la fenêtre n'est jamais rangée, que l'arrêt vienne avant ou après la fermeture.
    void suivreLEnregistreur();
    bool aEteEnregistree() const { return enregistree_; }
    // Le contenu disparaît (la fenêtre se ferme) : le ménage d'une note créée ici.
    void disparaitre();

    // Supprime la note créée par une fenêtre quand rien ne la retient : ni
    // l'enregistreur, ni une modification de l'utilisateur, ni un corps, ni
    // une réunion, ni un titre changé. Ne montre rien.
    static QCoro::Task<> rangerSiInutile(QPointer<API> api, QString id, QString titreInitial,
                                         std::function<std::optional<QString>()> noteEnregistree);

signals:
    void cleChange();
    void noteChange();
    void vueChange();
    // La fenêtre doit se fermer (émis une fois).
    void fermer();

private:
    QCoro::Task<> ouvrir(QObject* proprietaire);
    QCoro::Task<> charger(QObject* proprietaire);
    void relancerLOuverture();
    void demanderLaFermeture();
    void poserNote(std::optional<NoteDetail> note);
    void poserEchec(bool echec);
    bool concerneLaNote(const QVariantMap& infos) const;

    QString cle_;
    Services services_;
    std::optional<NoteDetail> note_;
    bool echec_ = false;
    std::optional<QString> refus_;
    // Ce qui était noté pour la clé, gardé pour l'essai suivant d'un démarrage refusé.
    std::optional<ReunionDeLaCle> noteeRefusee_;
    bool creeeIci_ = false;
    bool ouverteParUnGeste_ = false;
    QString titreInitial_;
    bool demarrerALOuverture_ = true;
    bool demarrageAnnule_ = false;
    std::optional<QString> espaceDeLaNote_;
    std::optional<Session::Etat::Genre> etat_;
    std::optional<QString> organisation_;
    // La valeur qui mène l'ouverture : la clé quand la session est prête, rien sinon.
    std::optional<QString> cleDOuverture_;
    bool ouvertureSuivie_ = false;
    Annulation::Remplacable ouverture_{this};
    bool fermee_ = false;
    bool disparue_ = false;
    bool enregistree_ = false;
};
