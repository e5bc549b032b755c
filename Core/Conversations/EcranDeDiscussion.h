#pragma once
// L'état de l'écran d'une discussion : son fil, le texte du composeur et ses
// pièces. La question et les pièces de départ se posent une seule fois par
// écran, à sa première apparition : un composeur vidé par un envoi ne les
// reçoit pas de nouveau. Un envoi pris vide le composeur ; un tour qui ne
// part pas rend son texte et ses pièces.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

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
    // Vrai quand le fil a pris la question ; rien sans texte ni pièce, ni pendant un envoi.
    bool envoyer();

signals:
    void saisieChangee();
    void titreChange();

private:
    QPointer<Session> session_;
    FilDeDiscussion* fil_;
    PiecesDuComposeur* pieces_;
    QString saisie_;
    std::optional<QString> questionInitiale_;
    QList<PieceJointe> piecesInitiales_;
    bool paru_ = false;
};
