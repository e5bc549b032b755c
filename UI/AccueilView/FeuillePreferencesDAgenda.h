#pragma once
// La feuille « Préférences de l'agenda » : les réglages servis (un
// interrupteur chacun), les agendas du compte (ou la phrase, ou la
// reconnexion), le rétablissement du choix, puis « Sur cet ordinateur » :
// l'icône de la zone de notification et les propositions d'enregistrer, qui
// restent utilisables quoi qu'il arrive à la lecture.

#include "Core/Accueil/PreferencesDAgendaModele.h"
#include "UI/Cadres/FeuilleQuorel.h"

class QVBoxLayout;

class FeuillePreferencesDAgenda final : public FeuilleQuorel {
    Q_OBJECT
public:
    FeuillePreferencesDAgenda(Session& session, qint64 page, PreferencesDAgendaModele::Poser poser,
                              std::function<void()> connecter, QWidget* parent = nullptr);
    PreferencesDAgendaModele& modele() const { return *modele_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    FeuillePreferencesDAgenda(QWidget* contenu, PreferencesDAgendaModele* modele, QWidget* parent);
    void refaire();

    PreferencesDAgendaModele* modele_;
    QVBoxLayout* servi_;
};
