#pragma once
// La dictée dans la rangée d'outils : le micro au repos (rouet pendant
// l'ouverture et la transcription, indisponible pendant un enregistrement de
// réunion), la capsule d'écoute ensuite (point rouge qui bat, temps écoulé,
// « Annuler la dictée », « Terminer la dictée »).

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class BoutonRondDuComposeur;
class DicteeDuComposeur;
class QLabel;
class QVariantAnimation;
namespace Plateforme {
class Echeance;
}

class BoutonDictee final : public QWidget {
    Q_OBJECT
public:
    BoutonDictee(DicteeDuComposeur& dictee, std::function<void()> commencer, QWidget* parent = nullptr);
    ~BoutonDictee() override;

    static inline const QString libelleDicter = QStringLiteral("Dicter");
    static inline const QString libelleTranscription = QStringLiteral("Transcription en cours");
    static inline const QString libelleIndisponible = QStringLiteral("Dictée indisponible pendant un enregistrement");

    // Une question part : le micro est grisé.
    void definirDesactive(bool desactive);
    // Un enregistrement de réunion est en cours.
    void definirReunion(bool enCours);

    BoutonRondDuComposeur* micro() const { return micro_; }
    QWidget* capsule() const { return capsule_; }
    BoutonRondDuComposeur* boutonAnnuler() const { return annuler_; }
    BoutonRondDuComposeur* boutonTerminer() const { return terminer_; }
    QString tempsMontre() const;
    double opaciteDuPoint() const { return opacite_; }

    QSize sizeHint() const override;

private:
    void revoir();
    void relever();
    DicteeDuComposeur& dictee_;
    std::function<void()> commencer_;
    BoutonRondDuComposeur* micro_;
    QWidget* capsule_;
    QWidget* indicateur_;
    QLabel* temps_;
    BoutonRondDuComposeur* annuler_;
    BoutonRondDuComposeur* terminer_;
    QVariantAnimation* battement_;
    std::unique_ptr<Plateforme::Echeance> releve_;
    double opacite_ = 1;
    bool desactive_ = false;
    bool reunion_ = false;
};
