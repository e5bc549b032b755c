#pragma once
// Le bloc d'image : une image servie, chargée par le client du service et
// gardée dans le cache partagé, ou la place en pointillés d'une image
// externe (jamais chargée) ; dessous, sa légende facultative.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

class API;
class QLineEdit;

class ImageDeBloc final : public QWidget {
    Q_OBJECT
public:
    ImageDeBloc(Liaison<BlocNote>* bloc, Liaison<bool>* focus, API* api, QWidget* parent = nullptr);

    // La cible jusqu'à son premier "#" : clé du cache et chemin demandé.
    static QString cibleSansFragment(QStringView cible);
    const std::optional<QImage>& image() const { return image_; }
    QLineEdit* legende() const { return legende_; }
    bool interne() const;
    // Le texte de la place d'une image externe.
    QString texteExterne() const;
    // Le cadre en pointillés d'une image externe et son texte sur une ligne, coupé à la largeur.
    QRectF cadreExterne(int largeur) const;
    QString texteExterneAffiche(int largeur) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

signals:
    void imageChargee();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void majLegende();
    void majAccessibilite();
    void charger();
    QRectF cadreDeLImage(int largeur) const;
    double hauteurDeLImage(int largeur) const;
    Liaison<BlocNote>* bloc_;
    Liaison<bool>* focus_;
    API* api_;
    std::optional<QImage> image_;
    QString cleChargee_;
    QPointer<QObject> proprietaire_;
    QLineEdit* legende_;
};
