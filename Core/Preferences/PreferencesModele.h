#pragma once
// L'écran « Mes préférences » : les consignes personnelles, lues avec la
// charte des livrables qu'il passe à son éditeur. Une lecture prend la
// consigne servie pour référence et garde un champ que l'utilisateur a
// changé ; un enregistrement prend pour référence le texte envoyé, et un
// second attend la fin du premier. Les envois appartiennent à la session.
// Un texte tapé et pas enregistré survit à l'écran : il revient à la lecture
// suivante tant que le service sert encore le texte d'où il part.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/CharteLivrables.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

struct DonneesPreferences {
    QString prompt;
    std::optional<CharteLivrables> charte;  // absente quand sa lecture a échoué
};

class PreferencesModele final : public QObject {
    Q_OBJECT
public:
    explicit PreferencesModele(Session& session, QObject* parent = nullptr);

    const Chargement<DonneesPreferences>& etat() const { return etat_; }
    const QString& prompt() const { return prompt_; }
    const QString& promptInitial() const { return promptInitial_; }
    bool enregistre() const { return enregistre_; }
    bool envoi() const { return envoi_; }
    void definirPrompt(QString prompt);
    // « Enregistrer » tant que le champ diffère de la référence.
    bool modifie() const { return prompt_ != promptInitial_; }
    std::optional<CharteLivrables> charte() const;

    QCoro::Task<> charger();
    void enregistrerPrompt();

signals:
    void etatChange();
    void promptChange();

private:
    QCoro::Task<> envoyer();
    // Le texte tapé qui diffère de la référence survit à l'écran (rien sinon).
    void retenirLeBrouillon();
    // Le texte gardé d'un écran précédent, quand il part de ce texte servi.
    std::optional<QString> brouillonPour(const QString& servi) const;

    QPointer<Session> session_;
    Chargement<DonneesPreferences> etat_ = Chargement<DonneesPreferences>::enCours();
    QString prompt_;
    QString promptInitial_;
    bool enregistre_ = false;
    bool envoi_ = false;
    bool encore_ = false;  // un enregistrement demandé pendant l'envoi
};
