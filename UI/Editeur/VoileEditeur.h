#pragma once
// Le voile posé sur la page de l'éditeur : le panneau d'échec et son
// « Réessayer » quand la page n'a pas pu se charger, un rouet tant qu'elle
// n'est pas prête, rien ensuite.

#include <QtWidgets/QWidget>

class QPushButton;
class Rouet;
class BoutonPrincipal;

class VoileEditeur final : public QWidget {
    Q_OBJECT
public:
    static inline const QString titreDEchec = QStringLiteral("L'éditeur n'a pas pu se charger.");
    static inline const QString detailDEchec =
        QStringLiteral("Le serveur n'a pas répondu. Le texte déjà écrit n'est pas perdu.");

    explicit VoileEditeur(QWidget* parent = nullptr);

    enum class Etat { chargement, echec, pret };
    // L'échec l'emporte sur la page prête.
    static Etat etatPour(bool pret, bool echec);
    void actualiser(bool pret, bool echec);
    Etat etat() const { return etat_; }
    BoutonPrincipal* boutonReessayer() const { return reessayer_; }

signals:
    void reessayer();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QWidget* panneau_;
    Rouet* rouet_;
    BoutonPrincipal* reessayer_;
    Etat etat_ = Etat::chargement;
};
