#pragma once
// The device's accelerometer: hands its delegate a sample (x, y, z in g) every update interval. This
// machine has no motion sensor, so no sample comes by itself: the accelerometer answers as a phone
// lying still with its sensor off, and whoever stands in for the sensor (a test) hands samples in with
// deliver(). Main thread only.

namespace gw {

class Accelerometer;

struct Acceleration {
    double x = 0, y = 0, z = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(Accelerometer& accelerometer, const Acceleration& acceleration) = 0;
};

class Accelerometer {
public:
    static Accelerometer& shared();

    // Seconds between samples.
    double updateInterval() const { return mUpdateInterval; }
    void setUpdateInterval(double seconds) { mUpdateInterval = seconds; }
    // Not retained; whoever sets it gives the previous one back before it goes.
    AccelerometerDelegate* delegate() const { return mDelegate; }
    void setDelegate(AccelerometerDelegate* delegate) { mDelegate = delegate; }

    // A sample from the sensor's stand-in, handed to the delegate (nobody hears it without one).
    void deliver(const Acceleration& acceleration);
    // Back to the state of a new process.
    void reset();

private:
    double mUpdateInterval = 0;
    AccelerometerDelegate* mDelegate = nullptr;  // not retained
};

}  // namespace gw
