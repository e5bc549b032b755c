#pragma once
// Les petites commandes de la rangée des propriétés : la case à cocher de
// l'application (aussi celle des cartes d'action), sa zone de clic, le bouton
// à pictogramme d'une valeur qui porte une adresse, et le lien sortant écrit
// en texte. Aucune ne garde de donnée ; les liens passent par la politique des
// liens de l'écran.

#include "Core/Apparence/Picto.h"
#include "UI/Composants/Boutons.h"

#include <QtGui/QColor>

#include <functional>
#include <optional>

// La zone de clic d'une case : compacte, la case de 16 points répond sur 32 ;
// sinon un cadre de 24 sur 24, la case au bord de tête et centrée en hauteur.
struct CibleDeCase {
    bool compacte = false;
    static constexpr double cote = 16;
    QSizeF cadre() const { return compacte ? QSizeF(32, 32) : QSizeF(24, 24); }
    // Le carré dessiné de la case dans le cadre.
    QRectF caseDans(const QRectF& cadre) const;
};

class CaseQuorel final : public BoutonBase {
    Q_OBJECT
public:
    CaseQuorel(bool coche, bool enCours, QString libelle, std::optional<QColor> aplat, std::optional<QColor> surAplat,
               bool compacte, std::function<void()> basculer, QWidget* parent = nullptr);

    // L'utilisateur pose le nouvel état une fois le changement fait.
    void definirCoche(bool coche);
    void definirEnCours(bool enCours);
    bool coche() const { return coche_; }
    bool enCours() const { return enCours_; }
    QColor couleurAplat() const;
    QColor couleurSurAplat() const;
    QColor couleurBord() const;
    QRectF caseDessinee() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
    bool event(QEvent* e) override;

private:
    void majAccessibilite();
    QObject* marge_ = nullptr;
    bool coche_;
    bool enCours_;
    QString libelle_;
    std::optional<QColor> aplat_;
    std::optional<QColor> surAplat_;
    CibleDeCase cible_;
};

class BoutonDeLien final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDeLien(QString url, Picto picto, QString libelle, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString url_;
    Picto picto_;
};

class LienSortant final : public BoutonBase {
    Q_OBJECT
public:
    LienSortant(QString texte, QString url, double taille, bool icone, std::optional<QString> infobulle = std::nullopt,
                QWidget* parent = nullptr);

    // Le pictogramme de lien externe : demandé, et l'adresse n'est pas un « mailto ».
    static bool montreIcone(bool icone, const QString& url);
    bool iconeMontree() const { return montreIcone(icone_, url_); }
    // Les lignes du texte sous cette largeur (deux au plus, la seconde tronquée).
    QStringList lignes(double largeurTexte) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double largeurIcone() const;
    QString texte_;
    QString url_;
    double taille_;
    bool icone_;
};
