#pragma once
// L'indicateur d'enregistrement flottant : pendant qu'une réunion
// s'enregistre et que sa note n'est pas sous les yeux de l'utilisateur, une
// petite pastille reste au-dessus des fenêtres. Un clic ramène à la note, un
// glisser la déplace (la place est retenue), et le pointeur posé sur ses
// ondes ouvre la carte de la transcription en direct. L'indicateur ne suit
// l'enregistreur que par ce qu'il publie.

#include "Plateforme/Bureau/PanneauFlottant.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/PiluleDIndicateur.h"
#include "UI/Application/ReglesIndicateur.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>


class IndicateurEnregistrement final : public QObject {
    Q_OBJECT
public:
    static constexpr int margePilule = 16;
    static constexpr int margeTranscription = 64;
    static constexpr qint64 attenteOuverture = 150;
    static constexpr qint64 attenteFermeture = 300;

    static IndicateurEnregistrement& partage();
    // L'application est-elle au premier plan (les tests la posent) ?
    static void definirApplicationActive(std::function<bool()> active);

    // Une fois : les appels suivants ne font rien.
    void demarrer();
    bool demarre() const { return demarre_; }

    Plateforme::PanneauFlottant* pilule() const { return pilule_; }
    Plateforme::PanneauFlottant* transcription() const { return transcription_; }
    PiluleDIndicateur* vueDeLaPilule() const { return vuePilule_; }
    bool glisse() const { return origineDuGlisser_.has_value(); }
    bool surLesOndes() const { return surLesOndes_; }
    bool surLaTranscription() const { return surLaTranscription_; }
    bool survolEnAttente() const { return static_cast<bool>(attente_); }

    // La place retenue sous "quorel.indicateurEnregistrement.place".
    static ReglesIndicateur::Place place();
    // La zone utile de l'écran de la pastille, sinon du principal, sinon du premier.
    std::optional<QRectF> ecran() const;
    // La pastille sans sa marge, en coordonnées de Qt (y vers le bas).
    QRectF rectangleDeLaPilule() const;

    void actualiser();
    void placer();
    void glisser(const QSizeF& deplacement);
    void lacher();
    void survoler(std::optional<bool> ondes, std::optional<bool> transcription);
    void revenirALaNote();
    void tailleChangee(const QSizeF& taille);
    // Les tests repartent de rien.
    void oublier();

signals:
    void piluleChange();
    void transcriptionChange();

private:
    IndicateurEnregistrement() = default;
    void poser();
    void retirer();
    void montrerLaTranscription();
    void retirerLaTranscription();
    void planifierActualisation();
    void poserCadre(const QRectF& pilule);
    // Dit la place de la pastille au bas des écrans qu'elle couvre.
    void publierLaPlace();

    QPointer<Plateforme::PanneauFlottant> pilule_;
    QPointer<PiluleDIndicateur> vuePilule_;
    QPointer<Plateforme::PanneauFlottant> transcription_;
    QList<QMetaObject::Connection> abonnements_;
    bool demarre_ = false;
    bool surLesOndes_ = false;
    bool surLaTranscription_ = false;
    std::unique_ptr<Plateforme::Echeance> attente_;
    std::optional<QPointF> origineDuGlisser_;  // y vers le haut
    std::optional<ReglesIndicateur::Place> placeGlissee_;
    bool glisserConfie_ = false;
    bool actualisationPrevue_ = false;
};
