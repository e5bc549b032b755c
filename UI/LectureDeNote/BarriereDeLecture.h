#pragma once
// Ce que la vue web du mode lecture laisse passer : le chargement de sa propre
// page, les ancres de la page ; un lien cliqué (ou ouvert « dans une nouvelle
// fenêtre ») est annulé et rendu à l'application comme une cible ; tout le
// reste (formulaires, rafraîchissements, cadres, rechargements) est annulé
// sans suite. Un rendu arrêté recharge la page une fois ; arrêté encore, la
// page est dite échouée.

#include "Core/Modeles/NotesLecture/CibleDeLienDeLecture.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

namespace Plateforme {
class VueWeb;
struct DemandeDeNavigation;
struct FinDeChargement;
}  // namespace Plateforme

class BarriereDeLecture final : public QObject {
    Q_OBJECT
public:
    // La barrière devient la politique de `vue`, qu'elle ne possède pas.
    explicit BarriereDeLecture(Plateforme::VueWeb* vue, QObject* parent = nullptr);

    void brancher(std::function<void(const CibleDeLienDeLecture&)> surLien, std::function<void()> surRendue,
                  std::function<void()> surEchec);
    // Charge la page, sauf si c'est déjà elle ; `base` vide : pas de base.
    void charger(const QString& html, const QUrl& base);

    // Rendu public pour la doublure et les essais : la décision sur une demande.
    bool naviguer(const Plateforme::DemandeDeNavigation& demande);

private:
    void lienDansUneFenetre(const QUrl& adresse);
    void fini(const Plateforme::FinDeChargement& fin);
    void rendeurArrete();
    void recharger();
    // La cible d'une adresse, contre la base de la page ; absente sans base.
    std::optional<CibleDeLienDeLecture> cible(const QUrl& adresse) const;

    QPointer<Plateforme::VueWeb> vue_;
    std::function<void(const CibleDeLienDeLecture&)> surLien_;
    std::function<void()> surRendue_;
    std::function<void()> surEchec_;
    std::optional<QString> base_;
    std::optional<QString> html_;
    bool attendLaPage_ = false;
    bool enChargement_ = false;
    // Le rendu de cette page s'est déjà arrêté une fois.
    bool dejaRecharge_ = false;
};
