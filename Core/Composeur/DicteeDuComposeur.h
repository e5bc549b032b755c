#pragma once
// La dictée d'un composeur : sa phase (repos, ouverture, écoute,
// transcription), l'enregistrement qui écoute et la tâche qui l'ouvre puis le
// transcrit. Le micro et les moteurs passent par `ServiceDeDictee`, que le
// module des réunions pose : le programme ne tire rien de leur pile. Sans
// service posé, aucune dictée.

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// Un enregistrement ouvert.
class PriseDeDictee {
public:
    virtual ~PriseDeDictee() = default;
    // Arrête et ferme le fichier ; rien la seconde fois (l'arrêt spontané ne
    // se signale plus ensuite).
    virtual void arreter() = 0;
    virtual QString fichier() const = 0;
};

class ServiceDeDictee {
public:
    using ParLeServeur = std::function<QCoro::Task<QString>(QByteArray)>;
    virtual ~ServiceDeDictee() = default;

    virtual bool surLAppareil() const = 0;
    // Le moteur de l'appareil prêt ; ses erreurs ne passent que sans `nuage`.
    virtual QCoro::Task<> preparer(bool nuage, QObject* appelant) = 0;
    // `surArret` : l'enregistrement s'est arrêté de lui-même (120 s, erreur).
    virtual QCoro::Task<std::unique_ptr<PriseDeDictee>> ouvrir(QObject* appelant, std::function<void()> surArret) = 0;
    // Le nombre d'échantillons à 16 kHz du fichier ; lève quand il est illisible.
    virtual qint64 echantillons(const QString& fichier) = 0;
    virtual QCoro::Task<QString> transcrire(QString fichier, bool nuage, ParLeServeur parLeServeur,
                                            QObject* appelant) = 0;
    virtual void effacer(const QString& fichier) = 0;

    static ServiceDeDictee* courant();
    static void installer(ServiceDeDictee* service);
};

class DicteeDuComposeur final : public QObject {
    Q_OBJECT
public:
    enum class Phase { repos, ouverture, ecoute, transcription };
    using ParLeServeur = ServiceDeDictee::ParLeServeur;

    static inline const QString enCours = QStringLiteral("Dictée en cours");
    static inline const QString rienEntendu =
        QStringLiteral("Rien n'a été entendu. Réessayez en parlant plus près du micro.");
    // Moins de 0,4 s à 16 kHz : rien ne se transcrit.
    static constexpr qint64 echantillonsMin = 6400;

    explicit DicteeDuComposeur(QObject* parent = nullptr);
    ~DicteeDuComposeur() override;

    Phase phase() const { return phase_; }
    QDateTime depart() const { return depart_; }

    // Rien hors du repos.
    void commencer(bool nuage, ParLeServeur parLeServeur, std::function<void(const QString&)> poser);
    // Rien hors de l'écoute.
    void terminer();
    void annuler();
    // Une réunion qui commence, ou l'application passée à l'arrière-plan :
    // l'ouverture s'annule, l'écoute se termine (ce qui a été dit se transcrit).
    void interrompre();

signals:
    void phaseChangee();

private:
    static QCoro::Task<> ouvrirLaDictee(DicteeDuComposeur* moi, QObject* tache,
                                        ServiceDeDictee* service, bool nuage);
    static QCoro::Task<> transcrireLaDictee(DicteeDuComposeur* moi, QObject* tache,
                                            ServiceDeDictee* service, std::unique_ptr<PriseDeDictee> prise,
                                            bool nuage, ParLeServeur parLeServeur,
                                            std::function<void(const QString&)> poser);
    void definirPhase(Phase phase);
    QObject* nouveauJeton();
    void oublierLeJeton();

    Phase phase_ = Phase::repos;
    QDateTime depart_;
    std::unique_ptr<PriseDeDictee> enregistrement_;
    ServiceDeDictee* service_ = nullptr;
    QPointer<QObject> jeton_;  // la tâche en cours : le détruire l'annule
    bool nuage_ = false;
    ParLeServeur parLeServeur_;
    std::function<void(const QString&)> poser_;
};
