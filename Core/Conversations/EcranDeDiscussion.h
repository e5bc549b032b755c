#pragma once
// L'état de l'écran d'une discussion : son fil, le texte du composeur et ses
// pièces. La question et les pièces de départ se posent une seule fois par
// écran, à sa première apparition : un composeur vidé par un envoi ne les
// reçoit pas de nouveau. Un envoi pris vide le composeur ; un tour qui ne
// part pas rend son texte et ses pièces. À son apparition, l'écran prend ce
// que la session a laissé pour lui : la recette d'un fil neuf, le brouillon
// de sa conversation, le message qu'un fil neuf envoie tout de suite.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>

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
    // Le titre de l'en-tête : celui de la conversation, sinon « Nouvelle discussion ».
    QString titre() const;

    // Chaque apparition de l'écran ; la première ouvre le fil et pose ce qui était donné au départ.
    void paraitre();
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

    void prendreLaRecette();
    void prendreLeBrouillonOuLeMessage();
    QCoro::Task<> ouvrir(std::optional<QString> message);
};
