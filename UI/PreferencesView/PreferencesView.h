#pragma once
// L'écran « Mes préférences » : les consignes personnelles (« Enregistrer »
// tant que le champ diffère de la référence, « Enregistré » ensuite), les
// rangées qui poussent les personnalités et la charte des livrables, puis la
// section de la consigne de synthèse. Il dessine un `PreferencesModele`.

#include "Core/Preferences/PreferencesModele.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CharteView;
class ChampTexte;
class EcranPousse;
class PersonnalitesView;
class Session;
template <typename V>
class ChargeDe;

class PreferencesView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesView(Session& session, QWidget* parent = nullptr);
    PreferencesModele* modele() const { return modele_; }
    // Les écrans poussés depuis celui-ci (absents tant qu'ils ne le sont pas).
    CharteView* charte() const;
    PersonnalitesView* personnalites() const;
    void ouvrirPersonnalites();
    void ouvrirCharte();

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const DonneesPreferences& d);
    void suivre();

    Session& session_;
    PreferencesModele* modele_;
    EcranPousse* ecran_;
    ChargeDe<DonneesPreferences>* charge_;
    // Le champ et la section vivent d'un contenu à l'autre : frappe et focus restent.
    ChampTexte* champ_;
    QWidget* section_;
    QPointer<QWidget> enregistrer_;
    QPointer<QWidget> enregistre_;
    QPointer<CharteView> charte_;
    QPointer<PersonnalitesView> personnalites_;
};
