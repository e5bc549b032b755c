#pragma once
// L'état de l'icône de la zone de notification : la ligne de l'enregistrement
// en cours et les réunions d'aujourd'hui et de demain, relus toutes les 20 s
// (l'agenda servi rafraîchi au plus une fois par minute), à chaque
// changement de l'enregistreur et quand l'agenda servi change. Et le réglage
// qui montre l'icône ("quorel.barreDesMenus", vrai quand absent).

#include "Core/Agenda/Agenda.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class EtatBarreDesMenus final : public QObject {
    Q_OBJECT
public:
    struct Enregistrement {
        QString noteId;
        QString titre;
        qint64 minutes = 0;
        bool enPause = false;
        bool depot = false;
        QString libelle() const;
        bool operator==(const Enregistrement&) const = default;
    };
    struct ReunionAffichee {
        Agenda::Reunion reunion;
        QString horaire;
        QString cle() const;
        bool operator==(const ReunionAffichee&) const = default;
    };
    struct Jour {
        QString titre;
        QList<ReunionAffichee> reunions;
        bool operator==(const Jour&) const = default;
    };
    // Où l'état lit les réunions (l'agenda, sauf dans les tests).
    struct Lecteur {
        std::function<QList<Agenda::Reunion>(const QDateTime&, const QDateTime&)> reunionsEntre;
        std::function<QCoro::Task<>()> rafraichir;
    };

    static constexpr qint64 periode = 20000;
    static constexpr qint64 ecartDesRafraichissements = 60000;
    static constexpr int reunionsAuPlus = 8;

    static EtatBarreDesMenus& partage();
    // Les tests recommencent d'un état neuf, sur leur lecteur et dans leur fuseau.
    static void oublier();
    static void utiliser(Lecteur lecteur, std::optional<QTimeZone> fuseau = std::nullopt);

    const std::optional<Enregistrement>& enregistrement() const { return enregistrement_; }
    const QList<Jour>& jours() const { return jours_; }

    void actualiser();

    static QList<Jour> jours(const QList<Agenda::Reunion>& reunions, const QDateTime& maintenant,
                             const QTimeZone& fuseau);

signals:
    void enregistrementChange();
    void joursChange();

private:
    EtatBarreDesMenus();
    void lireLEnregistrement();
    void relireLesReunions();
    void programmer();
    static QCoro::Task<> rafraichirPuisRelire(QPointer<EtatBarreDesMenus> moi);
    std::optional<Enregistrement> enregistrement_;
    QList<Jour> jours_;
    std::unique_ptr<Plateforme::Echeance> horloge_;
    std::optional<qint64> derniereLecture_;  // horloge monotone, ms
    bool lectureDEnregistrementPrevue_ = false;
};

// Le réglage de l'icône : lu à la création, écrit à chaque changement.
class ReglageBarreDesMenus final : public QObject {
    Q_OBJECT
public:
    static inline const QString cle = QStringLiteral("quorel.barreDesMenus");
    static ReglageBarreDesMenus& partage();
    bool affiche() const { return affichee_; }
    // Écrit seulement quand la valeur change : la valeur du moment ne s'écrit pas.
    void definir(bool affiche);
    // Relit la valeur gardée (les tests changent de réglages).
    void relire();

signals:
    void afficheChange();

private:
    ReglageBarreDesMenus();
    bool affichee_ = true;
};
