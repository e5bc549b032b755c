#pragma once
// L'écran d'une discussion : l'en-tête, le fil, le composeur. Le fil vient
// d'une fabrique que le module des notes installe (la vue du fil y vit, avec
// la pile des réunions qu'elle tire) ; sans elle, une forme simple (les
// messages en texte, la question qui part, l'erreur du fil). Des
// fichiers locaux déposés sur l'écran deviennent des pièces de la prochaine
// question ; le reste des dépôts est laissé.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Composeur/FeuilleDuComposeur.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class ComposeurDeDiscussion;
class EcranDeDiscussion;
class FeuilleModale;
class MenuDuPlusAccroche;
class Session;
class Texte;
class ZoneDeDepot;

class ChatView final : public QWidget {
    Q_OBJECT
public:
    ChatView(Session& session, std::optional<QString> conversationId, std::optional<QString> projetId,
             std::optional<QString> questionInitiale, QList<PieceJointe> piecesInitiales, QWidget* parent = nullptr);

    // La vue du fil d'un écran ; elle prend le composeur dans sa bande du bas
    // et règle son envoi. Nulle (ou sans vue rendue) : la forme simple.
    using FabriqueDuFil = std::function<QWidget*(EcranDeDiscussion& ecran, ComposeurDeDiscussion* composeur,
                                                 Session& session, QWidget* parent)>;
    static void definirFabriqueDuFil(FabriqueDuFil fabrique);

    EcranDeDiscussion& modele() const { return *modele_; }
    // Un texte de départ donné après la création (une recherche qui ouvre une
    // discussion neuve) : il va au composeur, un texte blanc n'y change rien.
    Q_INVOKABLE void poserQuestion(const QString& texte);
    ComposeurDeDiscussion* composeur() const { return composeur_; }
    ZoneDeDepot* zoneDeDepot() const { return zone_; }
    QWidget* fil() const { return fil_; }
    MenuDuPlusAccroche* menuDuPlus() const { return menuDuPlus_; }
    // La feuille du composeur demandée par la pastille du modèle ou le « + » ;
    // une seule à la fois : la suivante remplace celle qui est ouverte.
    void ouvrirFeuille(FeuilleDuComposeur quelle);
    FeuilleModale* feuilleOuverte() const;

protected:
    void showEvent(QShowEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    EcranDeDiscussion* modele_;
    Texte* titre_;
    QWidget* fil_;
    ComposeurDeDiscussion* composeur_;
    ZoneDeDepot* zone_;
    MenuDuPlusAccroche* menuDuPlus_;
    QPointer<FeuilleModale> feuille_;
    QPointer<Session> session_;
    bool paru_ = false;
};
