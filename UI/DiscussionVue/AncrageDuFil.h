#pragma once
// L'ancrage de la liste d'un fil : suivre le bas pendant qu'une réponse
// grandit, cesser dès que l'utilisateur défile loin du bas (molette, pavé,
// barre, touches) et reprendre quand le bas revient à 40 points, amener un
// message demandé (grand : par le haut ; court : centré) et le cerner 2,5 s,
// garder le message du haut en place quand une page plus ancienne se charge.
//
// Il travaille sur un intermédiaire de défilement (`DefilementDuFil`) :
// `DefilementDeZone` pour un vrai `QScrollArea`, un faux dans les essais. Les
// attentes sont sur l'horloge du programme.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FilDeDiscussion;
class QScrollArea;
class QWidget;

// Ce que l'ancrage demande à la vue qui défile. `bas` désigne le bas de la liste.
class DefilementDuFil {
public:
    enum class Ancre { haut, centre, bas };
    static inline const QString bas = QStringLiteral("bas");
    virtual ~DefilementDuFil() = default;
    // Amène `id` à l'ancre ; `ms` : durée d'une animation ralentie à l'arrivée
    // (0 : d'un coup) ; `decalage` : à l'ancre du haut, cette distance sous le haut.
    virtual void allerA(const QString& id, Ancre ancre, int ms, double decalage = 0) = 0;
    // Le haut de la rangée `id` dans la partie visible ; rien quand elle n'y est pas.
    virtual std::optional<double> hautDe(const QString& id) const = 0;
};

class AncrageDuFil final : public QObject {
    Q_OBJECT
public:
    static constexpr double procheDuBas = 40;
    static constexpr double margeDeLaCible = 48;
    static constexpr int dureeVersLeBas = 250;
    static constexpr int dureeRecalage = 150;
    static constexpr qint64 delaiSecondBas = 120;
    static constexpr qint64 delaiReplacement = 300;
    static constexpr qint64 dureeDuSurlignage = 2500;

    AncrageDuFil(DefilementDuFil& defilement, QObject* parent = nullptr);

    // Branche les déclencheurs sur le fil : dernier message, texte de la réponse
    // en cours, question provisoire, cartes d'action, message à atteindre, fin
    // de l'ouverture, nouvelle ouverture.
    void brancher(FilDeDiscussion& fil);

    bool suivreLeBas() const { return suivreLeBas_; }
    bool aDefile() const { return aDefile_; }
    const std::optional<QString>& surligne() const { return surligne_; }
    bool cibleSePose() const { return cibleSePose_; }
    double hauteurFil() const { return hauteurFil_; }

    void definirHauteurFil(double hauteur) { hauteurFil_ = hauteur; }
    void definirSansAnimation(bool sans) { sansAnimation_ = sans; }
    // Un défilement de l'utilisateur, et la distance au bas qu'il laisse.
    void defilementParLUtilisateur(double distanceDuBas);
    // La position de la liste : le bas est en vue à `procheDuBas` près.
    void position(double distanceDuBas);
    // Une question part, une décision reprend la réponse : on retourne au bas.
    void reprendreLeBas();

    void versLeBas();
    void recalerEnBas();
    void atteindre(const QString& id);
    void poserSur(const QString& id);
    // La hauteur du message cerné, à son début et à chaque changement.
    void mesure(double hauteur);
    // La page précédente ; le premier message reste à sa hauteur.
    QCoro::Task<> chargerAnciens();

signals:
    void surligneChange();
    void suivreLeBasChange();

private:
    bool enChargement() const;
    bool cibleDemandee() const;
    void definirSuivre(bool suivre);
    QCoro::Task<> secondBas(QPointer<QObject> jeton);
    QCoro::Task<> replacer(QPointer<QObject> jeton, QString id);
    QCoro::Task<> eteindre(QPointer<QObject> jeton, QString id);

    DefilementDuFil& defilement_;
    QPointer<FilDeDiscussion> fil_;
    bool suivreLeBas_ = true;
    bool aDefile_ = false;
    std::optional<QString> surligne_;
    bool cibleSePose_ = false;
    double hauteurDeLaCible_ = 0;
    double hauteurFil_ = 0;
    bool sansAnimation_ = false;
    QPointer<QObject> surlignage_;
    // Ce que les déclencheurs comparent.
    QString dernierMessage_;
    std::optional<QString> texteEnCours_;
    std::optional<QString> texteProvisoire_;
    QStringList cartes_;
    bool chargeait_ = false;
};

// L'intermédiaire d'un vrai `QScrollArea` : les rangées se trouvent par leur
// identifiant ; un changement de la barre qui ne vient pas de lui est un
// défilement de l'utilisateur, rapporté à l'ancrage avec la distance au bas.
class DefilementDeZone final : public QObject, public DefilementDuFil {
    Q_OBJECT
public:
    using Trouver = std::function<QWidget*(const QString& id)>;
    DefilementDeZone(QScrollArea& zone, Trouver trouver, QObject* parent = nullptr);
    void lier(AncrageDuFil* ancrage) { ancrage_ = ancrage; }

    void allerA(const QString& id, Ancre ancre, int ms, double decalage = 0) override;
    std::optional<double> hautDe(const QString& id) const override;
    double distanceDuBas() const;
    double hauteurVisible() const;
    // La barre posée par le programme (des rangées ont changé de hauteur) : pas un geste.
    void recaler(int valeur) { poser(valeur); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void poser(int valeur);
    QScrollArea& zone_;
    Trouver trouver_;
    QPointer<AncrageDuFil> ancrage_;
    bool programme_ = false;
    class Animateur* animateur_;
};
