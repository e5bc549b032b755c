#pragma once
// Le cadre d'une page du volet d'un projet : l'en-tête de feuille (retour
// seulement au-dessus d'une autre page, croix et Échap qui ferment), le
// contenu qui défile, et un pied séparé d'un filet quand la page en a un.
// Le cadre ne peint pas de fond : le volet le donne.

#include "Core/Chargement.h"

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class EnteteDeFeuille;
class QScrollArea;
class QVBoxLayout;

class PageDeVolet final : public QWidget {
    Q_OBJECT
public:
    // `retour` vide : pas de bouton « Retour » ; `pied` nul : pas de pied.
    PageDeVolet(QString titre, std::optional<QString> aide, std::function<void()> retour,
                std::function<void()> fermer, QWidget* pied = nullptr, QWidget* parent = nullptr);
    // La colonne du contenu (14 points entre les éléments).
    void ajouter(QWidget* w);
    QVBoxLayout* colonne() const { return colonne_; }
    EnteteDeFeuille* entete() const { return entete_; }
    QScrollArea* defilement() const { return defilement_; }
    QWidget* pied() const { return pied_; }
    // L'aide de l'en-tête ; vide ou absente, il n'en a pas.
    void definirAide(const std::optional<QString>& aide);

protected:
    // Échap, que rien dans la page n'a pris, ferme le volet.
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> fermer_;
    EnteteDeFeuille* entete_;
    QScrollArea* defilement_;
    QVBoxLayout* colonne_;
    QWidget* pied_ = nullptr;
};

namespace PagesDeVolet {
// Le contenu d'une page selon sa lecture : `cartes` cartes fantômes de deux
// lignes, l'écran d'échec et sa reprise, ou ce que donne `pret`.
QWidget* selonLEtat(const Chargement<bool>& etat, int cartes, std::function<QCoro::Task<>()> reessayer,
                    const std::function<QWidget*()>& pret);
}  // namespace PagesDeVolet
