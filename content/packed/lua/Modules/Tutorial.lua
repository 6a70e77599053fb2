-- No tutorial is scripted yet: it never runs.
Tutorial = Tutorial or {}

function Tutorial.isRunning()
    return false
end

function Tutorial.OnVsStart(modeName, stakeLevel)
end
