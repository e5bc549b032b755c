#pragma once
// L'avatar rond, en deux façons : celle des comptes (image de l'adresse, sinon
// initiales sur un lavis, filet autour) et celle d'une personne servie
// (initiales blanches sur sa teinte, sinon le pictogramme d'une personne).
// Teinté (celui d'un fil) : le disque en `lien` à 15 %, les initiales en `lien`, sans filet.

#include <QtWidgets/QWidget>

#include <optional>

class VignetteDistante;

class AvatarVue final : public QWidget {
    Q_OBJECT
public:
    enum class Style { lavis, teinte };
    AvatarVue(std::optional<QString> url, QString initiales, double cote, QWidget* parent = nullptr,
              Style style = Style::lavis);
    // L'avatar d'une personne : initiales et rang de teinte tels que servis.
    static AvatarVue* dePersonne(const std::optional<QString>& initiales, std::optional<int> teinte, double cote,
                                 QWidget* parent = nullptr);

    bool imageChargee() const { return chargee_; }
    const QString& initiales() const { return initiales_; }
    Style style() const { return style_; }
    QSize sizeHint() const override;

    // Les initiales d'une personne dans un disque de `cote` : à la moitié du
    // côté, réduites jusqu'à 0,6 fois pour tenir, puis coupées en fin de ligne.
    struct Initiales {
        double taille;
        QString texte;
    };
    static Initiales initialesAjustees(const QString& initiales, double cote);
    // Le disque d'une personne, pour les vues qui le dessinent elles-mêmes (rangées de menu).
    static void dessinerPersonne(QPainter& p, const QRectF& cadre, const std::optional<QString>& initiales,
                                 std::optional<int> teinte, const QWidget* reference);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Personne {
        std::optional<QString> initiales;
        std::optional<int> teinte;
    };
    QString initiales_;
    double cote_;
    Style style_;
    VignetteDistante* image_ = nullptr;
    bool chargee_ = false;
    std::optional<Personne> personne_;
};
