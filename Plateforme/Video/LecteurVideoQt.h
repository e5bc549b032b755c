#pragma once
// Le vrai lecteur : QMediaPlayer sur le moteur FFmpeg de Qt Multimedia, son
// image peinte par un widget à nous depuis un QVideoSink, le son vers la sortie du système tant qu'il en
// existe une. Le lecteur ne reçoit que l'adresse : ni cookie ni en-tête.

#include "Plateforme/Video/LecteurVideo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QAudioOutput;
class QMediaDevices;
class QMediaPlayer;

namespace Plateforme {

class LecteurVideoQt final : public LecteurVideo {
    Q_OBJECT
public:
    explicit LecteurVideoQt(const QUrl& adresse, QObject* parent = nullptr);
    ~LecteurVideoQt() override;
    double position() const override;
    std::optional<double> duree() const override;
    bool joue() const override;
    void lire() override;
    void pause() override;
    void chercher(double secondes) override;
    QWidget* vue() override;

    bool aUneSortieSon() const { return sortie_ != nullptr; }

    // Choisit le moteur FFmpeg (sauf choix de l'environnement) : à faire avant
    // le premier objet de Qt Multimedia.
    static void choisirLeMoteur();
    // Pose la fabrique des lecteurs (le module du programme, les essais).
    static void installer();

private:
    void suivreLesSorties();

    QMediaPlayer* lecteur_;
    QMediaDevices* appareils_;
    QAudioOutput* sortie_ = nullptr;
    QPointer<QWidget> vue_;
    bool joue_ = false;
    std::optional<double> attente_;  // la position demandée avant la lecture
};

}  // namespace Plateforme
