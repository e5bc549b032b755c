#pragma once
// Le mode lecture d'une note : la page que le service rend pour l'aspect de la
// vue, montrée en lecture seule dans une vue web sans script, dans son propre
// profil privé, derrière sa barrière. Les liens deviennent des gestes : une
// autre note s'ouvre (et va à son bloc), un fichier joint s'ouvre en aperçu,
// une adresse ailleurs va au navigateur, une ancre fait défiler la page.

#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/NotesLecture/CibleDeLienDeLecture.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class API;
class ApercuDeFichierJoint;
class AttenteCentree;
class BarriereDeLecture;
class EcranEchec;
class LectureDeNoteModele;
class OuvreurDeFichierJoint;
class QStackedLayout;
namespace Plateforme {
class VueWeb;
}

class LectureDeNoteVue final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        API* api = nullptr;
        // Une vue web neuve, dans un profil privé à elle seule.
        std::function<Plateforme::VueWeb*()> nouvelleVue;
        // L'action d'ouverture d'une adresse du bureau.
        std::function<void(const QUrl&)> ouvrirUnLien;
    };
    static inline const QString libelleAttente = QStringLiteral("Mise en page de la note");

    LectureDeNoteVue(QString noteId, QList<FichierJoint> fichiers, Services services, QWidget* parent = nullptr);
    ~LectureDeNoteVue() override;

    LectureDeNoteModele* modele() const { return modele_; }
    OuvreurDeFichierJoint* ouvreur() const { return ouvreur_; }
    Plateforme::VueWeb* vueWeb() const { return web_; }
    // Relit la page dans le thème de l'aspect de la vue.
    void recharger();
    void suivre(const CibleDeLienDeLecture& cible);
    // La base des pages : l'origine du service et "/" ; vide quand sa base
    // n'est pas une adresse web.
    static QUrl baseDesPages(const QUrl& baseDuService);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void montrer();
    void defaireLaPage();

    QString noteId_;
    QList<FichierJoint> fichiers_;
    Services services_;
    LectureDeNoteModele* modele_;
    OuvreurDeFichierJoint* ouvreur_;
    ApercuDeFichierJoint* apercu_;
    QStackedLayout* pile_;
    AttenteCentree* attente_;
    QPointer<EcranEchec> echec_;
    QWidget* cadre_;
    AttenteCentree* voile_;
    Plateforme::VueWeb* web_ = nullptr;
    BarriereDeLecture* barriere_ = nullptr;
    QString cleDeLecture_;
};
