#pragma once
// L'aperçu d'une liste de blocs : une rangée verrouillée par bloc visible,
// dans l'ordre du document ; seuls les dépliables s'y replient. Un hôte peut
// lier lui-même les rangées (leurs liaisons, leur verrou, leurs rappels).
// Ce qui déborde des rangées (fond élargi, étiquette et barre du verrou) se
// peint dans le parent de l'aperçu, par deux calques sans clic.
// Les rangées naissent par tranches : celles du premier écran à l'ouverture,
// les autres quand leur tranche paraît (ou qu'on les demande) ; d'ici là la
// tranche tient la place d'une hauteur estimée.

#include "RangeeBloc.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

class ApercuDeBlocs final : public QWidget {
    Q_OBJECT
public:
    // L'hôte reçoit la position du bloc et les réglages de l'aperçu, qu'il peut changer.
    using Hote = std::function<void(qsizetype, ParametresDeRangee&)>;

    explicit ApercuDeBlocs(QList<BlocNote> blocs, QWidget* parent = nullptr, Hote hote = nullptr);
    ~ApercuDeBlocs() override;

    static qint64 rangNumerote(const QList<BlocNote>& blocs, qsizetype i);
    static qint64 rangDuTableau(const QList<BlocNote>& blocs, qsizetype i);

    const QList<BlocNote>& blocs() const { return blocs_; }
    const QSet<QUuid>& replies() const { return replies_; }
    const MiseEnPageNote& mep() const { return mep_->valeur(); }
    // La rangée d'un bloc (créée au besoin), absente tant qu'il est caché.
    RangeeBloc* rangee(qsizetype i) const;
    QList<RangeeBloc*> rangeesVisibles() const;
    void basculer(const QUuid& id);
    // La hauteur prévue d'une rangée avant sa mise en page.
    static int hauteurEstimee(const BlocNote& bloc, double echelle);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    class Tranche;
    class Debords;
    // Les deux calques des débords des rangées, posés dans le parent de l'aperçu.
    void installerLesDebords();
    void placerLesDebords();
    void planifierLesDebords();
    static constexpr qsizetype parTranche = 32;
    void montrer();
    void construireTranche(qsizetype t);
    void creerRangee(qsizetype i);
    QList<BlocNote> blocs_;
    Hote hote_;
    QSet<QUuid> replies_;
    // Les liaisons des rangées, à part des vues : le dessin parcourt les enfants d'une vue.
    QObject* liaisons_;
    Liaison<MiseEnPageNote>* mep_;
    QList<qint64> profondeurs_;
    QStringList couleurs_;
    QList<bool> caches_;
    QList<RangeeBloc*> rangees_;
    QVBoxLayout* pile_;
    QList<Tranche*> tranches_;
    QPointer<Debords> dessous_;
    QPointer<Debords> dessus_;
    bool debordsPlanifies_ = false;
};
