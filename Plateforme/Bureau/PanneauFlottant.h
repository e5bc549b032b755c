#pragma once
// Un panneau flottant du bureau : sans cadre, au-dessus des autres fenêtres,
// qui ne prend jamais le focus ni n'active l'application, transparent autour
// de ce qu'il montre. Sous X11, il se tient sur tous les bureaux virtuels et
// hors de la barre des tâches. Sous Wayland, le compositeur le place (le
// glisser passe par lui) et rien ne le garde au-dessus. Sans compositeur
// (X11 nu), la transparence se peindrait en noir : le panneau se découpe
// alors à la forme de ce qu'il montre.

#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

#include <functional>

namespace Plateforme {

class PanneauFlottant : public QWidget {
    Q_OBJECT
public:
    explicit PanneauFlottant(const QString& etiquette, QWidget* parent = nullptr);

    // Le montre devant, sans activer l'application.
    void montrerDevant();
    // Vrai quand le bureau place lui-même les fenêtres (Wayland).
    static bool placeParLeBureau();
    // Confie le glisser en cours au compositeur (Wayland) ; faux s'il refuse.
    bool glisserParLeBureau();

    // La forme visible du panneau dans son rectangle (sans l'ombre) : sa
    // découpe tant qu'aucun compositeur ne mêle la transparence (Compositeur).
    void definirForme(std::function<QPainterPath(const QRect&)> forme);

    // Les états X11 posés avant la première apparition (les tests les relisent).
    static QList<QByteArray> etatsX11();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void poserEtatsX11();
    void decouper();
    bool poses_ = false;
    std::function<QPainterPath(const QRect&)> forme_;
};

}  // namespace Plateforme
