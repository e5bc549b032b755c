#pragma once
// L'écran d'une discussion : l'en-tête, le fil, le composeur. Le fil vient
// d'une fabrique que le module des notes installe (la vue du fil y vit, avec
// la pile des réunions qu'elle tire) ; sans elle, une forme simple (les
// messages en texte, la question qui part, l'erreur du fil). Des
// fichiers locaux déposés sur l'écran deviennent des pièces de la prochaine
// question ; le reste des dépôts est laissé.

#include "Core/Apparence/PieceJointe.h"
#include "Core/Composeur/FeuilleDuComposeur.h"
#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class ComposeurDeDiscussion;
class EcranDeDiscussion;
class EnteteEcran;
class FeuilleModale;
class MenuDuPlusAccroche;
class Session;
class QVBoxLayout;
class ZoneDeDepot;

class ChatView final : public QWidget {
    Q_OBJECT
public:
    ChatView(Session& session, std::optional<QString> conversationId, std::optional<QString> projetId,
             std::optional<QString> questionInitiale, QList<PieceJointe> piecesInitiales, QWidget* parent = nullptr);

    // Ce que l'écran met autour de la liste : le bandeau du projet en tête,
    // la page d'accueil d'un fil neuf, la bannière au-dessus du composeur.
    struct Entourage {
        std::function<QWidget*()> enTeteDeFil;
        std::function<QWidget*()> accueil;
        std::function<QWidget*()> avantLeChamp;
    };
    // La vue rendue, et ses feuilles : celle qu'elle montre, une à la fois.
    struct VueDuFil {
        QWidget* vue = nullptr;
        std::function<void(FeuilleDeDiscussion)> ouvrir;
        std::function<FeuilleModale*()> ouverte;
    };
    // La vue du fil d'un écran ; elle prend le composeur dans sa bande du bas
    // et règle son envoi. Nulle (ou sans vue rendue) : la forme simple.
    using FabriqueDuFil = std::function<VueDuFil(EcranDeDiscussion& ecran, ComposeurDeDiscussion* composeur,
                                                 Session& session, Entourage entourage, QWidget* parent)>;
    static void definirFabriqueDuFil(FabriqueDuFil fabrique);

    EcranDeDiscussion& modele() const { return *modele_; }
    // Un texte de départ donné après la création (une recherche qui ouvre une
    // discussion neuve) : il va au composeur, un texte blanc n'y change rien.
    Q_INVOKABLE void poserQuestion(const QString& texte);
    ComposeurDeDiscussion* composeur() const { return composeur_; }
    ZoneDeDepot* zoneDeDepot() const { return zone_; }
    QWidget* fil() const { return fil_; }
    MenuDuPlusAccroche* menuDuPlus() const { return menuDuPlus_; }
    EnteteEcran* entete() const { return entete_; }
    // Une feuille de la discussion, par la vue du fil ; sans elle, celles du
    // composeur seulement. Une seule à la fois : la suivante remplace l'autre.
    void ouvrirFeuille(FeuilleDeDiscussion quelle);
    void ouvrirFeuille(FeuilleDuComposeur quelle);
    FeuilleModale* feuilleOuverte() const;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void refaireLEntete();
    void ouvrirFeuilleSimple(FeuilleDuComposeur quelle);
    EcranDeDiscussion* modele_;
    QVBoxLayout* pile_;
    EnteteEcran* entete_ = nullptr;
    QWidget* fil_;
    VueDuFil vueDuFil_;
    ComposeurDeDiscussion* composeur_;
    ZoneDeDepot* zone_;
    MenuDuPlusAccroche* menuDuPlus_;
    QPointer<FeuilleModale> feuille_;
    QPointer<Session> session_;
    bool paru_ = false;
};
