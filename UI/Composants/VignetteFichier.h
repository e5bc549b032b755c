#pragma once
// La vignette de première page d'un document produit, en trois formes
// (liste 48 × 68, survol 240 × 339, bande de toute la largeur × 168), la
// vignette de liste qui s'agrandit au survol, et le menu de téléchargement
// (format d'origine ou PDF).

#include "Core/Annulation.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Models/GeneratedFile.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <optional>

class API;

class VignetteFichier final : public QWidget {
    Q_OBJECT
public:
    enum class Forme { liste, survol, bande };

    VignetteFichier(std::optional<QString> url, Forme forme, QWidget* parent = nullptr);

    void definirUrl(std::optional<QString> url);
    void utiliser(API* api) { api_ = api; }
    Forme forme() const { return forme_; }
    const QImage& image() const { return image_; }

    // Taille du cadre (la bande prend la largeur offerte), hauteur de l'image
    // et côté du pictogramme d'attente.
    static QSizeF cadre(Forme forme);
    static double cotePicto(Forme forme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void charger();
    friend QCoro::Task<> chargerPage(QPointer<VignetteFichier>, QPointer<QObject>, API*, std::optional<QString>);

    std::optional<QString> url_;
    Forme forme_;
    API* api_ = nullptr;
    QImage image_;
    Annulation::Remplacable tache_{this};
};

// La vignette d'une rangée de la liste des documents : sous le pointeur, et
// seulement quand elle a une adresse, l'aperçu agrandi à sa droite.
class VignetteDeListe final : public QWidget {
    Q_OBJECT
public:
    explicit VignetteDeListe(std::optional<QString> url, QWidget* parent = nullptr);
    ~VignetteDeListe() override;
    void utiliser(API* api);
    bool survol() const { return survol_; }
    VignetteFichier* vignette() const { return vignette_; }
    QWidget* apercu() const { return apercu_; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void definirSurvol(bool s);
    std::optional<QString> url_;
    VignetteFichier* vignette_;
    API* api_ = nullptr;
    bool survol_ = false;
    QPointer<QWidget> apercu_;
};

// Le menu de téléchargement d'un document produit.
struct ChoixDeTelechargement {
    GeneratedFile fichier;
    std::function<void()> original;
    std::function<void()> pdf;
    // « <format> (format d'origine) » puis « PDF », tous deux avec le
    // pictogramme de téléchargement, aucun destructif.
    ElementsMenu elements() const;
};
