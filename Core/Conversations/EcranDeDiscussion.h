#pragma once
// L'état de l'écran d'une discussion : son fil, le texte du composeur et ses
// pièces. La question et les pièces de départ se posent une seule fois par
// écran, à sa première apparition : un composeur vidé par un envoi ne les
// reçoit pas de nouveau. Un envoi pris vide le composeur ; un tour qui ne
// part pas rend son texte et ses pièces. À son apparition, l'écran prend ce
// que la session a laissé pour lui : la recette d'un fil neuf, le brouillon
// de sa conversation, le message qu'un fil neuf envoie tout de suite.

#include "Core/Apparence/PieceJointe.h"
#include "Core/FilDeDiscussion/LienVersLaNote.h"
#include "Core/Modeles/Models/Projet.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class EcranDeDiscussion final : public QObject {
    Q_OBJECT
public:
    EcranDeDiscussion(Session& session, std::optional<QString> conversationId, std::optional<QString> projetId,
                      std::optional<QString> questionInitiale, QList<PieceJointe> piecesInitiales,
                      QObject* parent = nullptr);

    FilDeDiscussion& fil() const { return *fil_; }
    PiecesDuComposeur& pieces() const { return *pieces_; }
    const QString& saisie() const { return saisie_; }
    void definirSaisie(QString texte);
    // L'en-tête, lu de nouveau à chaque `enteteChange`. Le titre : « Nouvelle
    // conversation » tant qu'un fil neuf n'a pas d'identifiant, puis celui de la
    // conversation chargée, puis celui de la liste de la session, sinon « Discussion ».
    QString titre() const;
    // Le fil d'Ariane : « Discussions », ou « Projets » puis le nom du projet connu.
    struct MietteDuFil {
        enum class Vers { discussions, projets, projet };
        QString libelle;
        Vers vers;
        QString projetId;
        bool operator==(const MietteDuFil&) const = default;
    };
    QList<MietteDuFil> filDuFil() const;
    // Le projet et son nombre de bases, sinon le modèle de la conversation chargée.
    std::optional<QString> aideDuFil() const;
    std::optional<QString> glyphe() const;
    // La couleur du projet à 35 %.
    std::optional<QColor> filet() const;
    // Le projet que la session connaît : celui du bandeau.
    std::optional<Projet> projet() const;
    bool peutRenommer() const { return fil_->detail().has_value(); }
    void renommer(const QString& titre);
    // Le lien vers la note de la conversation, sauf celle de la porte de l'hôte.
    std::optional<LienVersLaNote> lienNote() const;
    void definirNoteDeLaPorte(std::optional<QString> noteId);

    // La page d'accueil d'un fil neuf, jusqu'au départ de sa première question.
    bool accueilMontre() const;
    struct LigneDAccueil {
        QString titre;
        QString valeur;
        bool operator==(const LigneDAccueil&) const = default;
    };
    struct Accueil {
        QString titre;
        LigneDAccueil modele, bases, connecteurs;
        std::optional<LigneDAccueil> compte;
        bool operator==(const Accueil&) const = default;
    };
    Accueil accueil() const;

    // Chaque apparition de l'écran : la première pose ce qui était donné au
    // départ ; chacune prend ce que la session a laissé et reprend le fil.
    void paraitre();
    // L'écran disparaît : le fil cesse de suivre la conversation.
    void disparaitre();
    // Les titres des citations posées par l'écran (« _recette:<id> » pour une recette déposée).
    const QHash<QString, QString>& titresCitations() const { return titresCitations_; }
    // Le composeur prend le focus à cette apparition.
    bool focusComposeur() const { return focusComposeur_; }
    // Le message à envoyer comme première question du fil neuf, une fois le fil ouvert ; pris, il s'efface.
    std::optional<QString> prendreLeMessage();
    // Vrai quand le fil a pris la question ; rien sans texte ni pièce, ni pendant un envoi.
    bool envoyer();

signals:
    void saisieChangee();
    void titreChange();
    void enteteChange();
    void accueilChange();
    void titresCitationsChanges();
    // Un message attend d'être envoyé : `prendreLeMessage`.
    void messageAEnvoyer();

private:
    QPointer<Session> session_;
    FilDeDiscussion* fil_;
    PiecesDuComposeur* pieces_;
    QString saisie_;
    std::optional<QString> questionInitiale_;
    QList<PieceJointe> piecesInitiales_;
    bool paru_ = false;
    bool nouveau_;
    QHash<QString, QString> titresCitations_;
    bool focusComposeur_ = false;
    std::optional<QString> message_;
    std::optional<QString> noteDeLaPorte_;

    void prendreLaRecette();
    void prendreLeBrouillonOuLeMessage();
    QCoro::Task<> ouvrir(std::optional<QString> message);
};
