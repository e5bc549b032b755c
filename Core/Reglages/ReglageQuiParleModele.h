#pragma once
// Le réglage « Nommer les personnes qui parlent » : l'interrupteur (la clé
// locale "quorel.quiParle.actif", changée par les gestes de l'accord),
// l'autorisation d'accessibilité telle que la page la connaît, et sa
// surveillance : tant que l'option est allumée sans autorisation connue, le
// service est interrogé chaque seconde, jusqu'à ce qu'il réponde oui.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Session;
namespace Annulation {
class Remplacable;
}

class ReglageQuiParleModele final : public QObject {
    Q_OBJECT
public:
    enum class Accord { enDemande, inconnu, accorde, aAccorder, injoignable };
    using LectureDeLAutorisation = std::function<QCoro::Task<std::optional<bool>>()>;
    static constexpr qint64 periodeMs = 1000;

    // `lecture` vide : le client du service de lecture du processus.
    explicit ReglageQuiParleModele(Session& session, LectureDeLAutorisation lecture = {}, QObject* parent = nullptr);
    ~ReglageQuiParleModele() override;

    bool visible() const { return visible_; }
    bool actif() const { return actif_; }
    Accord accord() const { return accord_; }
    bool aSurveiller() const { return actif_ && accord_ != Accord::accorde && accord_ != Accord::enDemande; }

    // Le geste de l'interrupteur ; il va à son terme même si la page se ferme.
    void basculer(bool nouveau);
    // À l'apparition de la page : les règles servies relues, puis la disponibilité.
    QCoro::Task<> apparaitre();
    // L'application revient au premier plan : une lecture, hors demande en cours.
    void applicationActivee();
    QCoro::Task<> lireLAccord();

signals:
    void change();

private:
    void relire();
    void definirAccord(Accord a);
    void suivreLaSurveillance();
    QCoro::Task<> surveiller(QPointer<QObject> proprietaire);
    QCoro::Task<> appliquer(bool nouveau);

    QPointer<Session> session_;
    LectureDeLAutorisation lecture_;
    bool visible_;
    bool actif_;
    Accord accord_ = Accord::inconnu;
    bool surveille_ = false;
    std::unique_ptr<Annulation::Remplacable> surveillance_;
};
