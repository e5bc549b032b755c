#pragma once
// L'écran « Charte » : les couleurs et le pied de page des livrables, chaque
// champ vide montrant en gris la valeur de l'organisation. Il dessine un
// `CharteModele` ; sans charte, un squelette et aucun bouton.

#include "Core/Preferences/CharteModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ChampTexte;
class EcranPousse;
class FeuilleLiee;
class Session;

// Un champ qui hérite : l'étiquette, le champ (l'héritée pour invite) et, pour une couleur, l'aperçu.
class ChampHerite final : public QWidget {
    Q_OBJECT
public:
    ChampHerite(QString titre, QString valeur, QString herite, bool couleur, std::function<void(const QString&)> saisie,
                QWidget* parent = nullptr);
    void definirHerite(const QString& herite);
    void definirValeur(const QString& valeur);
    QString effective() const;
    ChampTexte* champ() const { return champ_; }
    QWidget* apercu() const { return apercu_; }

private:
    QString herite_;
    ChampTexte* champ_;
    QWidget* apercu_ = nullptr;
};

class CharteView final : public QWidget {
    Q_OBJECT
public:
    CharteView(Session& session, std::optional<CharteLivrables> charte, CharteModele::Apres apres,
               QWidget* parent = nullptr);
    CharteModele* modele() const { return modele_; }
    EcranPousse* ecran() const { return ecran_; }
    FeuilleLiee* confirmation() const { return confirmation_; }
    void demanderRetour() { confirmerRetour_.definir(true); }

private:
    void construire();
    void suivre();

    CharteModele* modele_;
    EcranPousse* ecran_;
    QWidget* porte_;
    QPointer<QWidget> contenu_;
    QPointer<ChampHerite> primaire_;
    QPointer<ChampHerite> accent_;
    QPointer<ChampHerite> pied_;
    Liaison<bool> confirmerRetour_{false};
    FeuilleLiee* confirmation_ = nullptr;
};
