/*
 * Builds and checks the acoustic circuit elements the box models share. It picks a model function
 * by box type and sets up the air and the driver from the box record. It derives chamber elements
 * from volume, tuning and loss factors, and turns a radiated value into SPL with off-axis
 * directivity. BoxMath_CommonSetup fills the driver and the state's c and rho c^2, which the
 * chamber builders take as inputs; it returns false on any value that is not positive or finite.
 */
#include "simulation/boxmath.h"

#include "model/Airmodel.h"

#include <algorithm>
#include <cmath>

// A type outside the five box types gives null, so the caller gets no model to run.
TBoxMathFunc BoxMath_GetFunc(std::int32_t boxType) {
    switch (boxType) {
    case btClosed:
        return &ClosedBox_Func;
    case btVented:
        return &VentedBox_Func;
    case btBandpass4:
        return &Bandpass4_Func;
    case btBandpass6:
        return &Bandpass6_Func;
    case btPassiveRadiator:
        return &PassiveRadiator_Func;
    default:
        return nullptr;
    }
}

bool BoxMath_CommonSetup(const TEvaluationPoint& point, const TBoxData& box, TDriverObject& driver,
                         TBoxModelState& state) {
    // The driver keeps at least one driver; a project without any has no circuit to set up.
    if (box.Nd < 1)
        return false;
    // Sound pressure is asked for at the listener; without a distance there is none to give.
    if (state.kind == ckSPL || state.kind == ckMaxSPL) {
        if (!BoxMath_IsPositive(box.d))
            return false;
        state.inverseDistance = 1.0 / box.d;
    }
    // Air density and speed of sound are checked before any driver field is written.
    const double rho = AirDensity(box.T, box.p, box.phi);
    const double c = SpeedOfSound(box.p, rho);
    if (!BoxMath_IsPositive(rho) || !BoxMath_IsPositive(c))
        return false;

    driver.rho = rho;
    driver.c = c;
    driver.NumDrivers = box.Nd;
    driver.AddedMass = box.Med;
    driver.Rs = point.Rg;
    driver.dTVC = box.dTVC;
    driver.Isobaric = box.Isobarik;
    driver.Data.alfaVC = box.alfaVC;
    // PrepareModel derives Cas, Mas, Rae and the ratios below from the fields set just above, so
    // those fields must be written first.
    driver.PrepareModel();

    // Later steps divide by Cas, Mas and Rae, so any that is zero, negative or NaN stops the setup
    // here.
    if (!driver.ModelReady || !BoxMath_IsPositive(driver.Cas) || !BoxMath_IsPositive(driver.Mas) ||
        !BoxMath_IsPositive(driver.Rae))
        return false;
    if (!std::isfinite(driver.Ras) || !std::isfinite(driver.Cae) || !std::isfinite(driver.CouplingFactor) ||
        !std::isfinite(driver.MasOverRae) || !std::isfinite(driver.DriveOverRae) ||
        !std::isfinite(driver.SplOverRae) || !std::isfinite(driver.SdTotal))
        return false;

    state.c = c;
    // rho c^2 is the air's bulk modulus, and a volume divided by it is the chamber compliance:
    // with rho 1.2 and c 343 it is about 141179 Pa, so 0.05 m^3 gives Cab of about 3.5e-7.
    state.rhoc2 = rho * c * c;
    return BoxMath_IsPositive(state.rhoc2);
}

TChamberElements BoxMath_VentedChamber(double V, double Fb, double Ql, double Qa, double Qp, double rhoc2) {
    TChamberElements chamber;
    chamber.Cab = V / rhoc2;
    const double omegaB = 2.0 * HV_Pi * Fb;
    // Map is chosen so that it resonates with Cab at Fb, since omegaB^2 = 1 / (Map Cab).
    chamber.Map = 1.0 / (omegaB * omegaB * chamber.Cab);
    const double Z0 = std::sqrt(chamber.Map / chamber.Cab);
    // Leakage resistance grows with Ql, while absorption and vent resistances are Z0 divided by
    // their Q; a zero Qa or Qp gives an infinite resistance that BoxMath_IsValid rejects.
    chamber.Ral = Ql * Z0;
    chamber.Rab = Z0 / Qa;
    chamber.Rap = Z0 / Qp;
    return chamber;
}

TChamberElements BoxMath_SealedChamber(double V, double Ql, double Qa, double Cas, double Mas, double rhoc2) {
    TChamberElements chamber;
    chamber.Cab = V / rhoc2;
    // The driver's compliance in series with the box air sets the closed-box resonance omegaC.
    const double Ct = 1.0 / (1.0 / Cas + 1.0 / chamber.Cab);
    const double omegaC = 1.0 / std::sqrt(Ct * Mas);
    chamber.Ral = Ql / (omegaC * chamber.Cab);
    chamber.Rab = std::sqrt(Mas / Ct) / Qa;
    return chamber;
}

bool BoxMath_IsValid(const TChamberElements& elements) {
    return BoxMath_IsPositive(elements.Cab) && std::isfinite(elements.Map) && std::isfinite(elements.Rab) &&
           std::isfinite(elements.Ral) && std::isfinite(elements.Rap);
}

bool BoxMath_SealedChamberUsable(const TChamberElements& chamber) {
    return BoxMath_IsPositive(chamber.Cab) && BoxMath_IsPositive(chamber.Ral) &&
           BoxMath_IsPositive(chamber.Rab);
}

bool BoxMath_VentedChamberUsable(const TChamberElements& chamber) {
    return BoxMath_SealedChamberUsable(chamber) && BoxMath_IsPositive(chamber.Map) &&
           BoxMath_IsPositive(chamber.Rap);
}

bool BoxMath_LossFactorsUsable(const TBoxData& box, TBoxType type) {
    const std::span<const TLossFactorKey> factors = BoxLossFactors(type);
    return std::all_of(factors.begin(), factors.end(),
                       [&box](const TLossFactorKey& loss) { return BoxMath_IsPositive(box.*loss.Factor); });
}

double BoxMath_MaxPower(const TDriverObject& driver, const TBoxData& box, TComplex load, double f) {
    const double x1 = ComplexAbs(driver.Excursion(load, f, 1.0));
    // Excursion grows with the square root of power, so the power that reaches Xmax is the squared
    // ratio: Xmax 5 mm with 1 mm at 1 W gives 5 / 1.414 = 3.54, about 12.5 W.
    const double ratio = driver.Data.Xmax / (std::sqrt(2.0) * x1);
    const double excursionLimit = ratio * ratio;
    double thermalLimit = box.Nd * driver.Data.Pe;
    // When isobaric, Nd counts pairs, so each counted unit holds two drivers' rated power.
    if (box.Isobarik)
        thermalLimit *= 2.0;
    return std::min(excursionLimit, thermalLimit);
}

const char* BoxTypeName(std::int32_t boxType) {
    switch (boxType) {
    case btClosed:
        return "closed";
    case btVented:
        return "vented";
    case btBandpass4:
        return "4th order bandpass";
    case btBandpass6:
        return "6th order bandpass";
    case btPassiveRadiator:
        return "passive radiator";
    default:
        return "";
    }
}

TComplex BoxMath_SPL(TComplex radiated, double f, double power, double inverseDistance) {
    return BoxMath_TimesJOmega(radiated, 2.0 * HV_Pi * f * std::sqrt(power) * inverseDistance);
}

TComplex BoxMath_OffAxis(TComplex value, double f, double c, double Sd, double angle) {
    if (!(Sd > 0.0) || angle == 0.0)
        return value;
    // The piston radius is sqrt(Sd / pi), and x is k times that radius times sin(angle).
    const double x = (2.0 * HV_Pi * f / c) * std::sqrt(Sd / HV_Pi) * std::sin(angle);
    // The piston's directivity tends to 1 on its axis; J1(x)/x has no value at x = 0 itself.
    if (x == 0.0)
        return value;
    return ComplexScale(value, 2.0 * BesselJ1(x) / x);
}

TComplexSlope BoxMath_LoadedResponse(const TDriverObject& driver, TComplexSlope load, double f, double gain) {
    // An unprepared driver gives zero for both the value and its slope.
    if (!driver.ModelReady)
        return {MakeComplex(0.0, 0.0), MakeComplex(0.0, 0.0)};
    const double w = 2.0 * HV_Pi * f;
    const TComplexSlope coil = EvalTransferSlope(driver.CoilTF, w);
    const TComplexSlope motion = EvalTransferSlope(driver.DriverTF, w);
    // The coil transfer times load over (motion plus load) is scaled by gain, with the slope
    // carried along by the complex-slope arithmetic.
    return ComplexScale(ComplexMul(ComplexMul(coil, load), ComplexInv(ComplexAdd(motion, load))), gain);
}

void BoxMath_Report(const ProjectResultCallback& report, TReportCode code, double value) {
    // Non-finite values are dropped, so the callback never receives NaN or infinity.
    if (std::isfinite(value))
        report(code, value);
}
