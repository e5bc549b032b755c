#pragma once
// L'écran « Mes préférences » : les consignes personnelles, lues avec la
// charte des livrables qu'il passe à son éditeur. Une lecture prend la
// consigne servie pour référence et garde un champ que l'utilisateur a
// changé ; un enregistrement prend pour référence le texte envoyé, et un
// second attend la fin du premier. Les envois appartiennent à la session.
// Un texte tapé et pas enregistré survit à l'écran et au lancement (gardé sur
// le disque dès la frappe) : il revient à la lecture suivante tant que le
// service sert encore le texte d'où il part, dit quand il vient d'un lancement
// précédent ; sinon il est offert (le copier), sans rien remplacer.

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

    static inline const QString messageDeReprise =
        QStringLiteral("Vos consignes tapées et pas encore enregistrées sont reprises.");
    static inline const QString messageDeProposition = QStringLiteral(
        "Des consignes tapées ici n'avaient pas été enregistrées, et vos consignes ont changé "
        "depuis : rien n'a été remplacé.");

signals:
    void etatChange();
    void promptChange();

private:
    QCoro::Task<> envoyer();
    // Le texte tapé qui diffère de la référence survit à l'écran (rien sinon).
    void retenirLeBrouillon();
    // Le texte du champ après une lecture : celui gardé d'un écran ou d'un lancement
    // précédent quand il part de ce texte servi, sinon le texte servi.
    QString prendreLeBrouillon(const QString& servi);

    QPointer<Session> session_;
    Chargement<DonneesPreferences> etat_ = Chargement<DonneesPreferences>::enCours();
    QString prompt_;
    QString promptInitial_;
    bool enregistre_ = false;
    bool envoi_ = false;
    bool encore_ = false;  // un enregistrement demandé pendant l'envoi
};
