#pragma once
// La page « Ma consommation » : la période, puis les trois chiffres du
// relevé et l'équivalent en voiture, et deux notes de pied. Elle dessine un
// `UsageModele` ; la carte d'empreinte des réglages reprend ses chiffres.

#include "Core/Reglages/UsageModele.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

class EcranPousse;
class Segments;
class Session;
template <typename V>
class ChargeDe;

// Un chiffre sur une ligne : il rapetisse jusqu'à 70 % de sa taille avant d'être coupé.
class ChiffreAjuste final : public QLabel {
    Q_OBJECT
public:
    ChiffreAjuste(const QString& texte, const QFont& police, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    // La part de la taille retenue pour la largeur donnée (entre 0,7 et 1).
    double echelle() const { return echelle_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    QFont police_;
    double echelle_ = 1;
};

// Un chiffre : la valeur en titraille de 22 points sur son libellé.
class BlocChiffre final : public QWidget {
    Q_OBJECT
public:
    BlocChiffre(const QString& valeur, const QString& libelle, const QFont& policeDuLibelle, QWidget* parent = nullptr);
    ChiffreAjuste* valeur() const { return valeur_; }

private:
    ChiffreAjuste* valeur_;
};

class UsageView final : public QWidget {
    Q_OBJECT
public:
    explicit UsageView(Session& session, QWidget* parent = nullptr);
    UsageModele* modele() const { return modele_; }
    Segments* periodes() const { return periodes_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const UsagePersonnel& u);

    UsageModele* modele_;
    EcranPousse* ecran_;
    Segments* periodes_;
    ChargeDe<UsagePersonnel>* charge_;
};
