#pragma once
// La vue de la page de l'éditeur : elle tient le widget de la page (le
// moteur) et, dans une zone qui défile (la forme qui grandit avec son
// contenu), suit le défilement de cette zone : elle rapporte la bande de la
// page en vue et la zone (haut en vue, défilée, en bas), au plus une fois par
// tour de la boucle, montre la plage que la page demande (défilement doux
// pour un titre, le moins possible sinon) et passe la molette verticale à la
// zone tant qu'aucun menu de la page n'est ouvert.

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWheelEvent;
namespace Plateforme {
class Echeance;
}

class VueEditeurWeb final : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 dureeDuDefilementMs = 300;
    static constexpr qint64 pasDuDefilementMs = 16;
    // Une plage demandée est remontrée après un changement de taille pendant ce temps.
    static constexpr qint64 remontrerPendantMs = 1000;

    explicit VueEditeurWeb(QWidget* parent = nullptr);
    ~VueEditeurWeb() override;

    // Montre ce widget de page (nul : aucun) ; `liberer` le rend sans le détruire.
    void heberger(QWidget* page);
    QWidget* liberer();
    QWidget* page() const { return page_; }

    // La bande de la page en vue (haut, bas), en coordonnées de la page.
    std::function<void(double haut, double bas)> surVisible;
    // La zone : haut de la partie en vue, zone défilée de plus d'un demi-point,
    // au plus 2 points sous elle.
    std::function<void(double y, bool defilee, bool enBas)> surZone;
    // Un menu de la page est ouvert : la molette reste à la page.
    bool menuOuvert = false;

    // La page demande de montrer une plage (message "montrer") : gardée, puis montrée.
    void montrer(double haut, double bas, bool enTete);
    void appliquer(double haut, double bas, bool enTete);
    // La zone qui défile autour de la vue, quand il y en a une.
    QScrollArea* decoupe() const { return decoupe_; }
    bool rapportPrevu() const { return envoiPrevu_; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    struct Demande {
        double haut = 0;
        double bas = 0;
        bool enTete = false;
        qint64 quand = 0;
    };

    struct Glisse {
        int depart = 0;
        int cible = 0;
        qint64 debut = 0;
    };

    void chercherLaDecoupe();
    void glisser();
    void prevoirUnRapport();
    void rapporter();
    bool defilerDoucement(double y);
    void defilerVers(int valeur);
    bool passerLaMolette(QWheelEvent* e);
    void surveiller(QObject* objet);

    QPointer<QWidget> page_;
    QPointer<QScrollArea> decoupe_;
    QList<QMetaObject::Connection> liens_;
    bool envoiPrevu_ = false;
    std::optional<Demande> enAttente_;
    std::optional<Glisse> glisse_;
    std::unique_ptr<Plateforme::Echeance> pasSuivant_;
};
