#pragma once
// La pièce « Nommer les personnes qui parlent » que l'écran des réglages
// place parmi les rangées de son compte : rien quand l'option ne peut pas
// être offerte ; sinon l'interrupteur et, allumé, l'état de l'autorisation
// d'accessibilité avec, à défaut, la marche à suivre et l'ouverture des
// Paramètres. Elle dessine un `ReglageQuiParleModele`.

#include "Core/Reglages/ReglageQuiParleModele.h"

#include <QtWidgets/QWidget>

class LigneBascule;
class QVBoxLayout;
class Session;

namespace TextesDuReglageQuiParle {
QString note();
// Les paragraphes du bloc sous l'interrupteur ; aucun pendant une demande ou sans état connu.
QStringList paragraphes(ReglageQuiParleModele::Accord accord);
}  // namespace TextesDuReglageQuiParle

class ReglageQuiParleVue final : public QWidget {
    Q_OBJECT
public:
    explicit ReglageQuiParleVue(Session& session, ReglageQuiParleModele::LectureDeLAutorisation lecture = {},
                                QWidget* parent = nullptr);
    ReglageQuiParleModele& modele() const { return *modele_; }
    LigneBascule* bascule() const { return bascule_; }
    QWidget* etatDeLAccord() const { return etat_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void reconstruire();

    ReglageQuiParleModele* modele_;
    QVBoxLayout* pile_;
    LigneBascule* bascule_ = nullptr;
    QWidget* etat_ = nullptr;
};
